// Text files of unknown encoding: the UTF-8 or Windows-1251 guess, the conversions between
// the two, lower case and a transliteration table read from "rlat.tab". Whatever the bytes,
// the program must get valid UTF-8 out, and text that was fine must pass unchanged.
#include "fuzz_support.h"

#include "translit/cp1251.h"
#include "translit/translit_table.h"

#include <string>
#include <string_view>

using namespace vex;

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

// The bytes walked character by character and written again.
std::string reencoded(std::string_view bytes) {
  std::string out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t before = pos;
    const char32_t ch = nextChar(bytes, pos);
    FUZZ_CHECK(pos > before && pos <= bytes.size());
    FUZZ_CHECK(ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF));
    appendUtf8(out, ch);
  }
  return out;
}

void checkDetection(std::string_view bytes) {
  const bool valid = isValidUtf8(bytes);
  // A malformed byte comes back as the three bytes of U+FFFD, so only valid text survives.
  FUZZ_CHECK(valid == (reencoded(bytes) == bytes));
  const std::string decoded = decodeText(bytes);
  FUZZ_CHECK(isValidUtf8(decoded));
  const std::string_view body = bytes.starts_with(Bom) ? bytes.substr(Bom.size()) : bytes;
  if (isValidUtf8(body)) FUZZ_CHECK(decoded == body);
}

// Every byte of the code page comes back but 0x98, which has no character.
void checkCodePage(std::string_view bytes) {
  const std::string utf8 = cp1251ToUtf8(bytes);
  FUZZ_CHECK(isValidUtf8(utf8));
  std::string expected(bytes);
  for (char& c : expected)
    if (static_cast<unsigned char>(c) == 0x98) c = '?';
  FUZZ_CHECK(utf8ToCp1251(utf8) == expected);

  // Lower case never leaves the code page: no letter turns into a '?'.
  const std::string lower = utf8ToCp1251(lowerCp1251Letters(utf8));
  FUZZ_CHECK(lower.size() == expected.size());
  for (std::size_t i = 0; i < lower.size(); ++i)
    FUZZ_CHECK(lower[i] != '?' || expected[i] == '?');
}

void checkLowerCase(std::string_view bytes) {
  const std::string lower = lowerCp1251Letters(bytes);
  FUZZ_CHECK(isValidUtf8(lower));
  FUZZ_CHECK(lowerCp1251Letters(lower) == lower);
  if (isValidUtf8(bytes)) FUZZ_CHECK(utf8ToCp1251(lower).size() == utf8ToCp1251(bytes).size());
}

// The letters А..я in code order.
const std::string& alphabet() {
  static const std::string letters = [] {
    std::string text;
    for (char32_t ch = 0x0410; ch <= 0x044F; ++ch)
      appendUtf8(text, ch);
    return text;
  }();
  return letters;
}

void checkTable(const std::uint8_t* data, std::size_t size, const std::string& text) {
  fuzz::emptyScratchFolder();
  fuzz::scratchFile("rlat.tab", data, size);
  const TranslitTable table = LoadTranslitTable(fuzz::scratchFolder());

  std::string letters;
  for (int code = TranslitTable::FirstCode; code < TranslitTable::FirstCode + TranslitTable::Size;
       ++code) {
    const std::string& entry = table.entry(code);
    FUZZ_CHECK(isValidUtf8(entry));
    // Lower-case letters get lower-case texts, whether derived or given by their own line.
    if (code >= TranslitTable::FirstCode + 32) FUZZ_CHECK(lowerCp1251Letters(entry) == entry);
    letters += entry;
  }
  FUZZ_CHECK(table.apply(alphabet()) == letters);

  const std::string applied = table.apply(text);
  FUZZ_CHECK(isValidUtf8(applied));
  const Transliteration translit(table, true);
  FUZZ_CHECK(translit.Translit(text) == applied);
  FUZZ_CHECK(Transliteration(table, false).Translit(text) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::asText(data, size);
  checkDetection(bytes);
  checkCodePage(bytes);
  checkLowerCase(bytes);
  checkTable(data, size, decodeText(bytes));
  return 0;
}
