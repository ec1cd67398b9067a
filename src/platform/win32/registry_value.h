#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vex::platform::win32 {

// One value of the registry: a string value's text (REG_SZ, REG_EXPAND_SZ unexpanded), or a
// REG_DWORD value's number.
struct RegistryValue {
  std::wstring text;
  std::optional<std::uint32_t> number;
};

// Reads the value `name` of the key below root ("" names the key's default value). view is
// 0 for the process's own view of the registry, KEY_WOW64_32KEY or KEY_WOW64_64KEY for
// another. Nothing when the key or the value is missing, or the value is of another type.
std::optional<RegistryValue> readRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name,
                                               REGSAM view);

} // namespace vex::platform::win32
