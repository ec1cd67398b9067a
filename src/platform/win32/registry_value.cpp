#include "platform/win32/registry_value.h"

#include <cstring>
#include <vector>

namespace vex::platform::win32 {

std::optional<RegistryValue> readRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name,
                                               REGSAM view) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::vector<BYTE> data;
  LSTATUS status = ERROR_MORE_DATA;
  // The value may grow between asking its size and reading it.
  while (status == ERROR_MORE_DATA) {
    status = ::RegQueryValueExW(opened, name.c_str(), nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) break;
    data.resize(size);
    status = ::RegQueryValueExW(opened, name.c_str(), nullptr, &type, data.data(), &size);
  }
  ::RegCloseKey(opened);
  if (status != ERROR_SUCCESS) return std::nullopt;
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof number);
    return RegistryValue{{}, number};
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  // A stored string need not end in its terminator, and may end in more than one.
  std::wstring text(size / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0')
    text.pop_back();
  return RegistryValue{std::move(text), std::nullopt};
}

} // namespace vex::platform::win32
