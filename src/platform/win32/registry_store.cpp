/*
 * Reads and writes string and number values under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE, every
 * call going through the 32-bit registry view. Key paths lose their leading and trailing
 * backslashes first. Writes create a missing key, while reads, listing and removal only open
 * existing ones. Reads go through readRegistryValue, so a REG_DWORD read as a string comes back as
 * decimal text and a string read as a number is parsed. The constructor ignores its folder
 * argument, and defaultRegistryFolder gives an empty one.
 */
#include "platform/registry_store.h"

#include "platform/win32/registry_value.h"
#include "platform/win32/wide_text.h"
#include "settings/ini_file.h"

#include <windows.h>

#include <limits>

namespace vex::platform {
namespace {

// See the class: the 32-bit view, whatever this program's own is.
constexpr REGSAM View = KEY_WOW64_32KEY;

// Any hive other than CurrentUser maps to HKEY_LOCAL_MACHINE.
HKEY rootOf(Hive hive) { return hive == Hive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// The key below its root; "\\SOFTWARE\\X" and "SOFTWARE\\X\\" name the same key.
std::wstring pathOf(std::string_view key) {
  // Example: "\\SOFTWARE\\X\\" becomes "SOFTWARE\\X"; a key of backslashes only becomes empty,
  // naming the root itself.
  while (key.starts_with('\\'))
    key.remove_prefix(1);
  while (key.ends_with('\\'))
    key.remove_suffix(1);
  return win32::wide(key);
}

// Opens the key, or creates it when create is set, with the access asked for; the registry's
// answer (ERROR_FILE_NOT_FOUND for a missing key).
LSTATUS openKey(Hive hive, std::string_view key, REGSAM access, bool create, HKEY& opened) {
  const std::wstring path = pathOf(key);
  // View is joined to the access asked for, so opening and creating see the same view that
  // readRegistryValue reads.
  return create ? ::RegCreateKeyExW(rootOf(hive), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access | View,
                                    nullptr, &opened, nullptr)
                : ::RegOpenKeyExW(rootOf(hive), path.c_str(), 0, access | View, &opened);
}

bool setValue(Hive hive, std::string_view key, std::string_view name, DWORD type, const void* data, DWORD size) {
  HKEY opened = nullptr;
  // The key is created when missing, so a write needs no earlier step; it is opened only for
  // setting values.
  if (openKey(hive, key, KEY_SET_VALUE, true, opened) != ERROR_SUCCESS) return false;
  const bool written = ::RegSetValueExW(opened, win32::wide(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                                        size) == ERROR_SUCCESS;
  ::RegCloseKey(opened);
  return written;
}

} // namespace

RegistryStore::RegistryStore(std::string) {}

std::optional<std::string> RegistryStore::readString(Hive hive, std::string_view key, std::string_view name) const {
  const auto value = win32::readRegistryValue(rootOf(hive), pathOf(key), win32::wide(name), View);
  if (!value) return std::nullopt;
  // A REG_DWORD of 42 reads as "42"; string text comes back unexpanded.
  return value->number ? std::to_string(*value->number) : win32::utf8(value->text);
}

std::optional<std::uint32_t> RegistryStore::readNumber(Hive hive, std::string_view key, std::string_view name) const {
  constexpr long long Largest = std::numeric_limits<std::uint32_t>::max();
  const auto value = win32::readRegistryValue(rootOf(hive), pathOf(key), win32::wide(name), View);
  if (!value) return std::nullopt;
  if (value->number) return value->number;
  // A number kept as text, as the INI store keeps every number, reads the same way.
  long long number = 0;
  // "4294967296" is above Largest and "-1" is negative: both give nothing rather than a wrapped
  // number.
  if (!IniFile::parseWholeNumber(win32::utf8(value->text), number) || number < 0 || number > Largest)
    return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

std::vector<std::string> RegistryStore::subkeys(Hive hive, std::string_view key) const {
  std::vector<std::string> names;
  HKEY opened = nullptr;
  if (openKey(hive, key, KEY_ENUMERATE_SUB_KEYS, false, opened) != ERROR_SUCCESS) return names;
  // A key name has at most 255 characters.
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    // Reset on each round: RegEnumKeyExW overwrites length with the length of the name it
    // returned.
    DWORD length = std::size(name);
    // Any failure ends the listing, the usual end of the list included; the names gathered so far
    // are kept.
    if (::RegEnumKeyExW(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(win32::utf8(std::wstring_view(name, length)));
  }
  ::RegCloseKey(opened);
  return names;
}

bool RegistryStore::writeString(Hive hive, std::string_view key, std::string_view name, std::string_view value) {
  const std::wstring text = win32::wide(value);
  // The size counts the terminator: "ab" is 3 wide characters, 6 bytes.
  return setValue(hive, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool RegistryStore::writeNumber(Hive hive, std::string_view key, std::string_view name, std::uint32_t value) {
  const DWORD number = value;
  return setValue(hive, key, name, REG_DWORD, &number, sizeof number);
}

RegistryStore::Removal RegistryStore::removeValue(Hive hive, std::string_view key, std::string_view name) {
  HKEY opened = nullptr;
  LSTATUS status = openKey(hive, key, KEY_SET_VALUE, false, opened);
  if (status == ERROR_SUCCESS) {
    status = ::RegDeleteValueW(opened, win32::wide(name).c_str());
    ::RegCloseKey(opened);
  }
  // A missing key and a missing value both give Missing, as each reports ERROR_FILE_NOT_FOUND.
  return status == ERROR_SUCCESS          ? Removal::Removed
         : status == ERROR_FILE_NOT_FOUND ? Removal::Missing
                                          : Removal::Failed;
}

std::string defaultRegistryFolder() { return {}; }

} // namespace vex::platform
