#pragma once

#include <algorithm>
#include <string_view>

namespace vex {

// Blanks as the program has always trimmed them: the space and every control character.
inline bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether the text holds a control character (DEL included): written into a file or a
// command, such a text could end a line or start a command of its own.
inline bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < ' ' || byte == 0x7F;
  });
}

} // namespace vex
