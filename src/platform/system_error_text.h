#pragma once

#include <string>

namespace vex::platform {

// Russian words for the error numbers of the system's own calls and of its sockets: errno
// values on POSIX; on Windows the codes of GetLastError() and WSAGetLastError(), a numbering
// of their own (the C library's failures still set errno there, for systemErrorText).
std::string nativeErrorText(int code);

} // namespace vex::platform
