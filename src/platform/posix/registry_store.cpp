/*
 * Keeps registry-like values in one INI file per hive inside a single folder: a key path becomes a
 * section name and a value becomes a key in it. Every read loads the hive's file afresh, and every
 * write loads, changes and saves the whole file after making sure the folder exists, so nothing
 * but the folder path is held between calls. Numbers are stored as decimal text.
 */
#include "platform/registry_store.h"

#include "platform/paths.h"
#include "settings/ini_file.h"
#include "translit/cp1251.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>

namespace vex::platform {
namespace {

// The section of a key path; "\\SOFTWARE\\X" and "SOFTWARE\\X\\" name the same key.
std::string_view sectionOf(std::string_view key) {
  while (key.starts_with('\\')) key.remove_prefix(1);
  while (key.ends_with('\\')) key.remove_suffix(1);
  return key;
}

// Creates the folder and any missing parents, private to the user.
bool makeFolders(const std::string& folder) {
  std::size_t slash = 0;
  do {
    // Each pass cuts the path at the next slash and makes that prefix, starting the search at 1 so
    // a leading "/" is skipped; "/a/b" makes "/a" and then "/a/b". Levels that already exist are
    // accepted, and the final stat confirms a folder is there.
    slash = folder.find('/', slash + 1);
    if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  } while (slash != std::string::npos && slash + 1 < folder.size());
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

RegistryStore::RegistryStore(std::string folder)
    : m_folder(withTrailingDelimiter(std::move(folder))) {}

std::string RegistryStore::fileOf(Hive hive) const {
  return m_folder +
         (hive == Hive::CurrentUser ? "HKEY_CURRENT_USER.ini" : "HKEY_LOCAL_MACHINE.ini");
}

std::optional<std::string> RegistryStore::readString(Hive hive, std::string_view key,
                                                     std::string_view name) const {
  return IniFile::load(fileOf(hive)).read(sectionOf(key), name);
}

std::vector<std::string> RegistryStore::subkeys(Hive hive, std::string_view key) const {
  // Both sides go through lowerCp1251Letters before comparing, and the trailing backslash keeps a
  // parent "Soft" from matching a section "Software".
  const std::string parent = lowerCp1251Letters(sectionOf(key)) + "\\";
  std::vector<std::string> names;
  for (const std::string& section : IniFile::load(fileOf(hive)).sections()) {
    const std::string_view path = sectionOf(section);
    if (path.size() <= parent.size() || lowerCp1251Letters(path.substr(0, parent.size())) != parent) continue;
    // A key further down makes the key above it exist too.
    const std::string_view rest = path.substr(parent.size());
    // Only the first level below the parent is kept: parent "a\" and section "a\b\c" give "b", and
    // a name already listed is not added again.
    const std::string name(rest.substr(0, rest.find('\\')));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::optional<std::uint32_t> RegistryStore::readNumber(Hive hive, std::string_view key,
                                                       std::string_view name) const {
  constexpr long long Largest = std::numeric_limits<std::uint32_t>::max();
  const auto text = readString(hive, key, name);
  long long number = 0;
  // Text that is not a whole number, or lies outside the range of std::uint32_t, reads as no
  // value.
  if (!text || !IniFile::parseWholeNumber(*text, number) || number < 0 || number > Largest)
    return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

bool RegistryStore::writeString(Hive hive, std::string_view key, std::string_view name,
                                std::string_view value) {
  if (!makeFolders(m_folder)) return false;
  const std::string file = fileOf(hive);
  IniFile ini = IniFile::load(file);
  ini.write(sectionOf(key), name, value);
  return ini.save(file, true);
}

bool RegistryStore::writeNumber(Hive hive, std::string_view key, std::string_view name,
                                std::uint32_t value) {
  return writeString(hive, key, name, std::to_string(value));
}

RegistryStore::Removal RegistryStore::removeValue(Hive hive, std::string_view key, std::string_view name) {
  const std::string file = fileOf(hive);
  IniFile ini = IniFile::load(file);
  // A value that is not there leaves the file unsaved and is reported as Missing.
  if (!ini.read(sectionOf(key), name)) return Removal::Missing;
  ini.eraseKey(sectionOf(key), name);
  return ini.save(file, true) ? Removal::Removed : Removal::Failed;
}

std::string defaultRegistryFolder() { return winDir() + "registry/"; }

} // namespace vex::platform
