#pragma once

#include <string>
#include <string_view>

namespace vex::platform {

// The text in the code page of the console the program writes to: a Windows console shows
// its own code page (866, the OEM code page of Russian Windows, unless the program set
// another), so UTF-8 would show as garbage there. Characters the code page lacks become "?".
// Unchanged elsewhere, where terminals take UTF-8.
std::string consoleText(std::string_view text);

} // namespace vex::platform
