#pragma once

#include <string>

namespace vex::platform::win32 {

// Six random letters and digits: the part of a new file or folder name that no one else
// picks, as mkstemp's "XXXXXX" is on POSIX.
std::wstring randomNamePart();

// Creates a new folder named prefix followed by randomNamePart(); its path, or empty (the
// last error set) when no name could be created.
std::wstring createUniqueFolder(const std::wstring& prefix);

} // namespace vex::platform::win32
