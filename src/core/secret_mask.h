#pragma once

#include <string>
#include <string_view>

namespace vex {

// Passwords written into addresses never reach a log, a report or the screen: every
// "scheme://user:password@host" in the text becomes "scheme://user:***@host". The user name
// stays, so the log still tells which account was used.
std::string maskCredentials(std::string_view text);

// One address, also without a scheme ("user:password@proxy"), masked the same way.
std::string maskedAddress(std::string_view address);

} // namespace vex
