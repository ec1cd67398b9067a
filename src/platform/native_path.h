#pragma once

#include <filesystem>
#include <string_view>

namespace vex::platform {

// A path from the program's UTF-8 text. std::filesystem::path(std::string) reads the text in
// the C library's locale, which with Windows' msvcrt is never UTF-8, whatever the code page
// (Cyrillic names turn into other letters); from char8_t it is UTF-8 on every system. The way
// back, path::string(), gives UTF-8 on both.
inline std::filesystem::path nativePath(std::string_view utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

} // namespace vex::platform
