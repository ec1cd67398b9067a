#pragma once

#include <exception>
#include <string>

namespace vex {

// What an exception says to the user. The program's own exceptions carry Russian texts
// already; those of the standard library are worded here: a file system error by its error
// code and paths, a system error by its code, a failed allocation as lack of memory.
std::string exceptionText(const std::exception& error);

} // namespace vex
