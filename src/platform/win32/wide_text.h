#pragma once

#include <string>
#include <string_view>

namespace vex::platform::win32 {

// The program's texts are UTF-8; the wide Windows calls take and give UTF-16. Invalid UTF-8
// turns into U+FFFD rather than failing, so a damaged name still reaches the call.
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

} // namespace vex::platform::win32
