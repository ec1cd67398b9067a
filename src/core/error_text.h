#pragma once

#include <string>
#include <system_error>

namespace vex {

// The program's own Russian words for the system's error numbers. The C library's texts are
// English, or follow whatever locale the program was started in, and never reach the user.
// A number without words of its own reads "системная ошибка N".
std::string systemErrorText(int errnoCode);

// An error code of the standard library (std::filesystem, std::thread) in the same words;
// a code of another kind reads "ошибка N".
std::string errorCodeText(const std::error_code& code);

} // namespace vex
