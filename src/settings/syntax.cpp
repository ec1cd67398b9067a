/*
 * Rewrites text settings in place through Settings setters, so each change reaches the listeners.
 * Number edits fall back to fixed defaults, folders gain a trailing delimiter, and the update
 * field is split on ";" into mirrors, each trimmed, given a scheme and a final slash.
 */
#include "settings/syntax.h"

#include "core/text.h"

#include "platform/paths.h"
#include "settings/ini_file.h"

#include <algorithm>
#include <cctype>

namespace vex {
namespace {

void wholeNumberOr(Settings& settings, const char* control, long long fallback) {
  long long value = 0;
  if (!IniFile::parseWholeNumber(settings.text(control), value)) value = fallback;
  // The text is replaced by std::to_string of the parsed value or of the fallback.
  settings.setText(control, std::to_string(value));
}

void folderWithDelimiter(Settings& settings, const char* control) {
  const std::string folder = std::string(trimBlanks(settings.text(control)));
  // A blank folder stays empty instead of becoming a lone delimiter.
  settings.setText(control, folder.empty() ? folder : platform::withTrailingDelimiter(folder));
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// The update address as Syntax leaves it.
std::string normalizedUpdateAddress(std::string address) {
  address = std::string(trimBlanks(address));
  std::replace(address.begin(), address.end(), '\\', '/');
  // An address that already names its scheme, in any letter case, keeps it.
  if (address.find("http://") == std::string::npos && !startsWithNoCase(address, "http://") &&
      !startsWithNoCase(address, "https://"))
    address = "http://" + address;
  if (!address.empty() && address.back() != '/') address += '/';
  return address;
}

} // namespace

std::vector<std::string> updateMirrors(std::string_view addresses) {
  std::vector<std::string> mirrors;
  while (!addresses.empty()) {
    const auto end = addresses.find(';');
    const std::string_view address = trimBlanks(addresses.substr(0, end));
    if (!address.empty()) mirrors.push_back(normalizedUpdateAddress(std::string(address)));
    // end is npos for the last entry, which empties the view and ends the loop; "a;;b" gives two
    // mirrors.
    addresses.remove_prefix(end == std::string_view::npos ? addresses.size() : end + 1);
  }
  return mirrors;
}

namespace {

// The field as Syntax leaves it: its mirrors normalised, joined by ";".
std::string normalizedUpdateAddresses(std::string_view addresses) {
  const std::vector<std::string> mirrors = updateMirrors(addresses);
  // A field with no address at all stays as it always was.
  if (mirrors.empty()) return normalizedUpdateAddress(std::string(addresses));
  std::string joined;
  for (const std::string& mirror : mirrors) joined += (joined.empty() ? "" : ";") + mirror;
  return joined;
}

} // namespace

void Syntax(Settings& settings) {
  const std::string catalog = settings.text("ldirpath");
  // An empty catalog folder becomes the bare delimiter, unlike the folders below, which stay
  // empty.
  settings.setText("ldirpath", catalog.empty() ? std::string(1, platform::PathDelimiter)
                                               : platform::withTrailingDelimiter(catalog));
  wholeNumberOr(settings, "socksport", 1080);
  wholeNumberOr(settings, "_maxlog", 2097152);
  folderWithDelimiter(settings, "netbase");
  folderWithDelimiter(settings, "locbase");
  wholeNumberOr(settings, "_lochttpport", 16555);
  settings.setText("dir", normalizedUpdateAddresses(settings.text("dir")));
}

} // namespace vex
