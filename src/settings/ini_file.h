#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// An INI file read and written the way the Windows profile functions do it: section and
// key names match without regard to ASCII letter case, the first of duplicated keys wins,
// values lose surrounding blanks and one pair of enclosing double quotes. Saving keeps
// every line nobody changed as it was, comments and blank lines included.
class IniFile {
public:
  // A missing or unreadable file reads as empty.
  static IniFile load(const std::string& path);
  static IniFile parse(std::string_view text);

  bool hasSection(std::string_view section) const;
  // The section names in file order.
  std::vector<std::string> sections() const;
  std::optional<std::string> read(std::string_view section, std::string_view key) const;
  // Keys of the section in file order, each name once.
  std::vector<std::string> keys(std::string_view section) const;

  // Replaces the value of the key, or adds the key at the end of its section; a missing
  // section is added at the end of the file. A value that reading would change is stored
  // in quotes (quoteIfNeeded), so read gives back exactly what was written.
  void write(std::string_view section, std::string_view key, std::string_view value);
  void eraseSection(std::string_view section);
  // Removes every line of the key in the section.
  void eraseKey(std::string_view section, std::string_view key);

  // Replaces the file in one step, so a failed save leaves the old file. ownerOnly makes it
  // readable by its owner alone, for files that hold passwords.
  bool save(const std::string& path, bool ownerOnly) const;
  // The file's text as save writes it.
  std::string text() const;

  // The value to write so that read gives back exactly this text: enclosed in quotes when it
  // has blanks at an end or is itself enclosed in quotes, otherwise unchanged.
  static std::string quoteIfNeeded(std::string_view value);

  // Whole numbers as the Windows program reads them: an optional sign and decimal digits, or
  // hex digits after "$" or "0x"; blanks around the number allowed, nothing else.
  static bool parseWholeNumber(std::string_view text, long long& value);

private:
  struct Section {
    std::string name;
    // The header line as read; new sections get "[name]".
    std::string header;
    std::vector<std::string> lines;
  };

  Section* findSection(std::string_view name);
  const Section* findSection(std::string_view name) const;

  // Lines before the first section: never read, but kept.
  std::vector<std::string> m_preamble;
  std::vector<Section> m_sections;
};

} // namespace vex
