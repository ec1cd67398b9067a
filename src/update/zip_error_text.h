#pragma once

#include <zip.h>

#include <string>

namespace vex {

// Russian words for libzip's errors, in place of its English texts: the words of the error's
// code, followed by the system's error number or the compressor's code behind it when there
// is one. A code without words of its own reads "ошибка архива N".
std::string zipErrorText(const zip_error_t& error);

// The error zip_open reported through its code; called right after it, while errno still
// holds the system's side of the failure.
std::string zipOpenErrorText(int code);

} // namespace vex
