#pragma once

namespace vex::platform::win32 {

// Turns on one of the privileges this process's user holds (SE_SHUTDOWN_NAME,
// SE_SYSTEMTIME_NAME): held privileges start switched off. False (the last error set) when
// the user does not hold it.
bool enablePrivilege(const wchar_t* name);

} // namespace vex::platform::win32
