/*
 * Converts text between UTF-8 and Windows-1251. nextChar decodes one UTF-8 character at a time and
 * puts U+FFFD in place of each malformed byte, while appendUtf8 encodes one character back.
 * decodeText uses these to take a file as UTF-8 when it is valid after any byte order mark, and as
 * 1251 otherwise. toNativeText goes the other way on Windows only. lowerCp1251Letters lower-cases
 * the ASCII and Cyrillic capitals that 1251 has.
 */
#include "translit/cp1251.h"

#include <array>

namespace vex {
namespace {

// Characters of bytes 0x80..0xBF; 0x98 is unassigned and maps to U+FFFD. Bytes 0xC0..0xFF
// are U+0410..U+044F in order.
constexpr auto HighHalf = std::to_array<char32_t>({
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457});
static_assert(HighHalf.size() == 64);

constexpr char32_t Replacement = 0xFFFD;

char32_t charOfByte(unsigned char b) {
  if (b < 0x80) return b;
  // Byte 0xC5 gives 0x0410 + 5 = U+0415.
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return HighHalf[b - 0x80];
}

} // namespace

// Requires pos < s.size(). On success pos moves past the whole sequence; on malformed input it
// moves by one byte only, so decoding resumes at the next byte.
char32_t nextChar(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, ch = lead & 0x07;
  } else {
    ++pos;
    return Replacement;
  }
  // All extra bytes must lie inside s, so a two-byte lead in the last position is replaced.
  if (pos + extra >= s.size()) {
    ++pos;
    return Replacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char c = byte(pos + i);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return Replacement;
    }
    // 0xD0 0x90 gives (0x10 << 6) | 0x10 = U+0410.
    ch = (ch << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  const bool overlong = (extra == 2 && ch < 0x800) || (extra == 3 && ch < 0x10000);
  if (overlong || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
    ++pos;
    return Replacement;
  }
  pos += extra + 1;
  return ch;
}

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    // A malformed byte is skipped alone; a real U+FFFD takes three bytes.
    if (nextChar(bytes, pos) == Replacement && pos - start == 1) return false;
  }
  return true;
}

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // The reserve is only a hint: ASCII takes one byte and Cyrillic letters two, while table
  // characters from U+0800 up take three, so the string may still grow.
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) appendUtf8(out, charOfByte(static_cast<unsigned char>(c)));
  return out;
}

std::optional<unsigned char> cp1251ByteOf(char32_t ch) {
  if (ch < 0x80) return static_cast<unsigned char>(ch);
  if (ch >= 0x0410 && ch <= 0x044F) return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
  for (std::size_t i = 0; i < HighHalf.size(); ++i)
    if (HighHalf[i] == ch && ch != Replacement) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

std::string utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto b = cp1251ByteOf(nextChar(utf8, pos));
    // Each character 1251 cannot hold becomes one '?', which covers malformed bytes too.
    out += b ? static_cast<char>(*b) : '?';
  }
  return out;
}

std::string decodeText(std::string_view bytes) {
  constexpr std::string_view Bom = "\xEF\xBB\xBF";
  if (bytes.starts_with(Bom)) bytes.remove_prefix(Bom.size());
  // Empty input counts as valid and comes back empty.
  if (isValidUtf8(bytes)) return std::string(bytes);
  return cp1251ToUtf8(bytes);
}

std::string toNativeText(std::string_view utf8) {
#ifdef _WIN32
  return utf8ToCp1251(utf8);
#else
  return std::string(utf8);
#endif
}

std::string lowerCp1251Letters(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t ch = nextChar(utf8, pos);
    // U+0400..U+040F move to U+0450..U+045F by adding 0x50, so U+0401 becomes U+0451. Characters
    // outside these ranges are copied unchanged, and malformed bytes come out as U+FFFD in three
    // bytes.
    if (ch >= 'A' && ch <= 'Z') ch += 0x20;
    else if (ch >= 0x0410 && ch <= 0x042F) ch += 0x20; // А..Я
    else if (ch >= 0x0400 && ch <= 0x040F) ch += 0x50; // Ё, Ђ, Є, І, Ї, Ў ...
    else if (ch == 0x0490) ch = 0x0491;                // Ґ
    appendUtf8(out, ch);
  }
  return out;
}

} // namespace vex
