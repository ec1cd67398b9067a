/*
 * Reads and clears the PendingFileRenameOperations value of the Session Manager key under
 * HKEY_LOCAL_MACHINE, and forms the NT path under which a file is listed there.
 */
#include "support/win32/pending_renames.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vex::test {

namespace {

const wchar_t* const SessionManager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const PendingRenames = L"PendingFileRenameOperations";

} // namespace

std::vector<std::string> pendingRenames() {
  std::vector<std::string> strings;
  HKEY key = nullptr;
  // A missing key, or one that cannot be opened, gives an empty list.
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManager, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return strings;
  DWORD size = 0;
  // The first query only learns the size in bytes; the second fills a buffer of that size.
  if (::RegQueryValueExW(key, PendingRenames, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::wstring data(size / sizeof(wchar_t), L'\0');
    if (::RegQueryValueExW(key, PendingRenames, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS)
      // NUL-separated strings, ended by an empty one.
      for (std::size_t at = 0; at < data.size() && data[at] != L'\0';) {
        const std::size_t end = data.find(L'\0', at);
        strings.push_back(platform::win32::utf8(data.substr(at, end - at)));
        // A value that lacks its final NUL ends with its last string.
        if (end == std::wstring::npos) break;
        at = end + 1;
      }
  }
  ::RegCloseKey(key);
  return strings;
}

void forgetPendingRenames() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  ::RegDeleteValueW(key, PendingRenames);
  ::RegCloseKey(key);
}

std::string pendingRenamePath(const std::string& path) {
  // The buffer starts at four times MAX_PATH and is then cut to the length GetFullPathNameW
  // reports.
  std::wstring full(MAX_PATH * 4, L'\0');
  full.resize(::GetFullPathNameW(platform::win32::wide(path).c_str(), static_cast<DWORD>(full.size()), full.data(),
                                 nullptr));
  return "\\??\\" + platform::win32::utf8(full);
}

} // namespace vex::test
