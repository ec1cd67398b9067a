#pragma once

#include <string>

namespace vex::platform {

// The path with every element in its long form, as the file system names it: Windows may
// give a program's path in 8.3 short names ("C:\PROGRA~1\DRWEB\SPIDER.EXE"). Unchanged where
// there are no short names, and when the path cannot be looked up.
std::string longPathName(const std::string& path);

} // namespace vex::platform
