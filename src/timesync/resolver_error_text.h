#pragma once

#include <string>

namespace vex {

// Russian words for getaddrinfo's failure codes (EAI_*), in place of gai_strerror's English;
// EAI_SYSTEM (not on Windows) reads as the system's error number errnoCode. A code without words of its own
// reads "ошибка поиска адреса N".
std::string resolverErrorText(int code, int errnoCode);

} // namespace vex
