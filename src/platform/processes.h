#pragma once

#include <string>
#include <vector>

namespace vex::platform {

// Executable paths of the running processes that can be seen; a process whose executable
// cannot be read is listed by its command name.
std::vector<std::string> runningExecutablePaths();
#ifndef _WIN32
// The same walk over another proc-style folder (one numeric subfolder per process).
std::vector<std::string> runningExecutablePaths(const std::string& procDir);
#endif

} // namespace vex::platform
