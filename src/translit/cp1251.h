#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vex {

// Inside the program every text is UTF-8. Files written by the Windows program are
// Windows-1251; these routines convert at the edges.

std::string cp1251ToUtf8(std::string_view bytes);
// Characters that Windows-1251 cannot hold become '?'.
std::string utf8ToCp1251(std::string_view utf8);
// The Windows-1251 byte of a character, or nothing when the code page has none.
std::optional<unsigned char> cp1251ByteOf(char32_t ch);

bool isValidUtf8(std::string_view bytes);

// Decodes a text file the program reads: UTF-8 when the bytes are valid UTF-8 (a byte
// order mark is dropped), otherwise Windows-1251.
std::string decodeText(std::string_view bytes);

// The encoding of files that are "ANSI" on Windows: UTF-8 here.
std::string toNativeText(std::string_view utf8);

// Walking UTF-8 by characters. nextChar returns U+FFFD for a malformed byte and advances
// past it.
char32_t nextChar(std::string_view utf8, std::size_t& pos);
void appendUtf8(std::string& out, char32_t ch);

// Lower case as Windows-1251 knows it: ASCII and the Cyrillic letters of the code page.
std::string lowerCp1251Letters(std::string_view utf8);

} // namespace vex
