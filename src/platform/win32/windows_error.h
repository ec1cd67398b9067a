#pragma once

#include <string>

namespace vex::platform::win32 {

// A Windows error code (GetLastError) in the program's Russian words: the common file errors
// as systemErrorText says them, a few Windows-only ones of our own, and any other by its
// number with the system's Russian text where the system has one.
std::string windowsErrorText(unsigned long code);
// The same for the calling thread's last error.
std::string lastWindowsErrorText();

// The errno value closest to a Windows error code (EIO when none is), for the routines whose
// callers read errno after a failure as they do on POSIX.
int errnoOf(unsigned long code);
// Sets errno from the calling thread's last error; returns false, for `return failed();`.
bool failedWithLastError();

} // namespace vex::platform::win32
