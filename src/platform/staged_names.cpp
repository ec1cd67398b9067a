/*
 * Recognises, by shape alone, the names that staged files and staging folders are given, so
 * leftovers are found and other entries are not. Both checks end with exactly six letters or
 * digits.
 */
#include "platform/staged_names.h"

#include <algorithm>
#include <cctype>

namespace vex::platform::detail {
namespace {

constexpr std::size_t RandomLength = 6;

bool isRandomPart(std::string_view text) {
  return text.size() == RandomLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

} // namespace

bool isStagedName(std::string_view name) {
  // This is where the suffix must start. For ".a.vexbase-Ab12cd" (17 characters) it is 17 - 6 - 9
  // = 2. A name too short for both parts gets 0, and requiring at least 2 leaves room for the dot
  // and one name character.
  const std::size_t suffix =
      name.size() >= StagedSuffix.size() + RandomLength ? name.size() - RandomLength - StagedSuffix.size() : 0;
  if (!name.starts_with('.') || suffix < 2 || name.substr(suffix, StagedSuffix.size()) != StagedSuffix) return false;
  return isRandomPart(name.substr(name.size() - RandomLength));
}

bool isStagingFolderName(std::string_view name, std::string_view folderName) {
  if (!name.starts_with(folderName) || name.substr(folderName.size(), StagedSuffix.size()) != StagedSuffix)
    return false;
  const std::string_view rest = name.substr(folderName.size() + StagedSuffix.size());
  // Either prefix matching ensures rest has the four characters that substr(4) skips.
  return (rest.starts_with("new-") || rest.starts_with("old-")) && isRandomPart(rest.substr(4));
}

} // namespace vex::platform::detail
