#pragma once

#include <string_view>

namespace vex {

// Blanks as the program has always trimmed them: the space and every control character.
inline bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

} // namespace vex
