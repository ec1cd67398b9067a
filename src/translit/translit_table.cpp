/*
 * Builds the 64-entry replacement table, either from a table file or from the built-in Latin list,
 * and applies it to UTF-8 text. Both sources store each letter together with its lower-case
 * partner, so a later line for a lower-case code replaces the derived text. apply decodes the text
 * character by character and replaces only А..я, copying every other character's bytes unchanged.
 */
#include "translit/translit_table.h"

#include "platform/paths.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"

namespace vex {
namespace {

constexpr std::array<const char*, 32> BuiltInUpper = {
    "A", "B", "V", "G", "D", "E", "J", "Z", "I", "Y", "K", "L", "M", "N", "O", "P",
    "R", "S", "T", "U", "F", "H", "C", "Ch", "Sh", "Sch'", "`", "Y'", "''", "E`", "Yu", "Ya"};

// Lower-case letters (224..255) are their own lower case.
int lowerCaseCode(int code) { return code < 224 ? code + 32 : code; }

} // namespace

TranslitTable TranslitTable::builtIn() {
  TranslitTable t;
  for (int i = 0; i < 32; ++i) t.setWithLowerCase(FirstCode + i, BuiltInUpper[i]);
  return t;
}

TranslitTable TranslitTable::fromFileText(std::string_view text) {
  TranslitTable t;
  std::size_t pos = text.find('\n');
  if (pos == std::string_view::npos) return t; // a title alone
  ++pos;
  for (int code = FirstCode; code < FirstCode + Size && pos < text.size(); ++code) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (line.ends_with('\r')) line.remove_suffix(1);
    t.setWithLowerCase(code, line);
    pos = end + 1;
  }
  return t;
}

void TranslitTable::setWithLowerCase(int code, std::string_view text) {
  m_entries[code - FirstCode] = std::string(text);
  // For a lower-case code both stores hit the same entry, and the second one wins. So a file line
  // "Ya" read for code 255 is stored as "ya".
  m_entries[lowerCaseCode(code) - FirstCode] = lowerCp1251Letters(text);
}

std::string TranslitTable::apply(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const char32_t ch = nextChar(utf8, pos);
    // U+0410..U+044F list А..я in the same order as bytes 192..255. For example 'Я', U+042F, gives
    // 192+31=223.
    if (ch >= 0x0410 && ch <= 0x044F)
      out += entry(FirstCode + static_cast<int>(ch - 0x0410));
    else
      out.append(utf8.substr(start, pos - start));
  }
  return out;
}

TranslitTable LoadTranslitTable(const std::string& programDir) {
  const auto text = readTextFile(platform::withTrailingDelimiter(programDir) + "rlat.tab");
  return text ? TranslitTable::fromFileText(*text) : TranslitTable::builtIn();
}

} // namespace vex
