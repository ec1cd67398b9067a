#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

namespace vex {

// Replacement texts for the 64 Windows-1251 letters А..я (bytes 192..255). Other
// characters, Ё and ё among them, are never replaced.
class TranslitTable {
public:
  static constexpr int FirstCode = 192;
  static constexpr int Size = 64;

  // The built-in Latin table: upper-case entries as listed, lower-case ones derived.
  static TranslitTable builtIn();
  // A table file: the first line is a title, each further line the text for the next
  // letter from А on; at most 64 lines are read and letters no line reaches stay empty.
  static TranslitTable fromFileText(std::string_view text);

  const std::string& entry(int code) const { return m_entries[code - FirstCode]; }
  std::string apply(std::string_view utf8) const;

private:
  void setWithLowerCase(int code, std::string_view text);
  std::array<std::string, Size> m_entries;
};

// "rlat.tab" in the program folder when it exists, otherwise the built-in table.
TranslitTable LoadTranslitTable(const std::string& programDir);

// The table together with the process-wide mode. The mode is decided once at start-up;
// workers read it, hence atomic.
class Transliteration {
public:
  explicit Transliteration(TranslitTable table = TranslitTable::builtIn(), bool mode = false)
      : m_table(std::move(table)), m_mode(mode) {}

  void setMode(bool on) { m_mode = on; }
  bool mode() const { return m_mode; }

  std::string TranslitAlways(std::string_view text) const { return m_table.apply(text); }
  // Transliterated only while the mode is on.
  std::string Translit(std::string_view text) const {
    return m_mode ? m_table.apply(text) : std::string(text);
  }

private:
  TranslitTable m_table;
  std::atomic<bool> m_mode;
};

} // namespace vex
