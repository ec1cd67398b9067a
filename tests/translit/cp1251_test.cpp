#include "translit/cp1251.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue; // unassigned in the code page
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(byte)), byte) << "byte " << b;
  }
}

TEST(Cp1251, KnownLetters) {
  EXPECT_EQ(cp1251ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
  EXPECT_EQ(cp1251ToUtf8("\xA8\xB8"), "Ёё");
  EXPECT_EQ(utf8ToCp1251("объём №"), "\xEE\xE1\xFA\xB8\xEC \xB9");
  EXPECT_EQ(utf8ToCp1251("日本"), "??") << "characters outside the code page";
}

TEST(Cp1251, DecodeTextTellsUtf8FromCp1251) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"Привет", "Привет"},                       // valid UTF-8 stays
      {"\xEF\xBB\xBFПривет", "Привет"},           // byte order mark dropped
      {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},     // Windows-1251
      {"\xD0\xF3\xF1\xF1\xEA\xE8\xE9", "Русский"}, // cp1251 bytes that start like UTF-8
      {"caf\xC3", "cafГ"},                        // a truncated UTF-8 sequence is not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(decodeText(c.bytes), c.text) << c.text;
}

TEST(Cp1251, ValidUtf8IncludesRealReplacementCharacter) {
  EXPECT_TRUE(isValidUtf8("a\xEF\xBF\xBD" "b"));
  EXPECT_FALSE(isValidUtf8("\xC0\x80")) << "overlong form";
  EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80")) << "beyond U+10FFFF";
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")) << "an encoded surrogate";
}

TEST(Cp1251, LowerCaseOfTheCodePageLetters) {
  EXPECT_EQ(lowerCp1251Letters("AZ az АЯ Ё Ў Ґ Sch'"), "az az ая ё ў ґ sch'");
}

} // namespace
} // namespace vex
