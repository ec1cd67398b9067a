/*
 * Parses INI text into a preamble and an ordered list of sections, each keeping its header line
 * and body lines as read, so text() writes back every line that write and the erase calls did not
 * touch. Lookups build no index: read, keys, write and eraseKey each rescan the first section
 * whose name matches, using keyLine to recognise entries and sameName to match names without
 * regard to ASCII case. write edits a line in place or inserts one, storing the value through
 * quoteIfNeeded so that read, which trims and then unquotes, returns it unchanged.
 * parseWholeNumber stands apart and turns a setting's text into a checked long long.
 */
#include "settings/ini_file.h"

#include "core/text.h"

#include "translit/text_file.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace vex {
namespace {

// Only 'A' to 'Z' change; every other byte, non-ASCII ones included, passes through, so names in
// other scripts match only byte for byte.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Lengths are compared first, then each letter through lowerAscii; e.g. "Main" matches "MAIN" but
// not "main ".
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// The name of a "[name]" line; text after the last ']' does not count.
std::optional<std::string_view> sectionHeader(std::string_view line) {
  line = trimBlanks(line);
  if (!line.starts_with('[')) return std::nullopt;
  // Searching from the end keeps any ']' inside the name; e.g. "[ a]b ] x" gives "a]b", and "[]"
  // gives an empty name.
  const auto close = line.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key, value;
};

// A "key=value" line; comments, blank lines and lines without '=' are not.
std::optional<KeyLine> keyLine(std::string_view line) {
  line = trimBlanks(line);
  // Blanks are trimmed first, so an indented ';' line is still a comment.
  if (line.empty() || line.front() == ';') return std::nullopt;
  // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c".
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = trimBlanks(line.substr(0, eq));
  // A line such as "=x" has no key and is skipped like a comment.
  if (key.empty()) return std::nullopt;
  return KeyLine{key, trimBlanks(line.substr(eq + 1))};
}

std::string unquoted(std::string_view value) {
  // Only one enclosing pair is removed, so a value wrapped in two pairs keeps one, and a lone '"'
  // stays as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // 99 is above any base, so parseWholeNumber rejects the character.
  return 99;
}

} // namespace

IniFile IniFile::load(const std::string& path) { return parse(readTextFile(path).value_or("")); }

IniFile IniFile::parse(std::string_view text) {
  IniFile ini;
  for (std::string& line : splitLines(text)) {
    // A header starts a new section and is kept whole, trailing text included, for text() to write
    // back; lines before the first header go to the preamble, which no lookup sees.
    if (const auto name = sectionHeader(line))
      ini.m_sections.push_back({std::string(*name), std::move(line), {}});
    else if (ini.m_sections.empty())
      ini.m_preamble.push_back(std::move(line));
    else
      ini.m_sections.back().lines.push_back(std::move(line));
  }
  return ini;
}

// Of duplicated sections only the first is ever read or written.
const IniFile::Section* IniFile::findSection(std::string_view name) const {
  for (const Section& section : m_sections)
    if (sameName(section.name, name)) return &section;
  return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
  // The const overload does the search; the pointer goes into m_sections and is invalidated
  // whenever that vector grows or shrinks.
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section); }

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  for (const Section& section : m_sections) names.push_back(section.name);
  return names;
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const {
  const Section* found = findSection(section);
  if (!found) return std::nullopt;
  // Lines are scanned in file order and the first matching key returns, so later duplicates are
  // never seen; an absent section or key gives nullopt.
  for (const std::string& line : found->lines)
    if (const auto entry = keyLine(line); entry && sameName(entry->key, key))
      return unquoted(entry->value);
  return std::nullopt;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> names;
  const Section* found = findSection(section);
  if (!found) return names;
  for (const std::string& line : found->lines) {
    const auto entry = keyLine(line);
    if (!entry) continue;
    bool seen = false;
    // Names are compared without regard to case, so the first spelling met is the one listed.
    for (const std::string& name : names) seen = seen || sameName(name, entry->key);
    if (!seen) names.emplace_back(entry->key);
  }
  return names;
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
  Section* target = findSection(section);
  if (!target) {
    // The header is built from the name as given, keeping the caller's letter case.
    m_sections.push_back({std::string(section), "[" + std::string(section) + "]", {}});
    target = &m_sections.back();
  }
  std::vector<std::string>& lines = target->lines;
  // A new key goes after the last key, else after the last non-blank line, so the blank
  // lines and comments that lead into the next section stay in front of it.
  std::size_t insertAt = 0;
  bool afterKey = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto entry = keyLine(lines[i]);
    if (entry && sameName(entry->key, key)) {
      // The key keeps its spelling from the file, and only the first matching line changes.
      lines[i] = std::string(entry->key) + "=" + quoteIfNeeded(value);
      return;
    }
    if (entry) {
      insertAt = i + 1;
      afterKey = true;
    } else if (!afterKey && !trimBlanks(lines[i]).empty()) {
      insertAt = i + 1;
    }
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
               std::string(key) + "=" + quoteIfNeeded(value));
}

void IniFile::eraseSection(std::string_view section) {
  // Every copy goes, so writing the section afterwards leaves just the new keys.
  std::erase_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
}

void IniFile::eraseKey(std::string_view section, std::string_view key) {
  if (Section* found = findSection(section))
    std::erase_if(found->lines, [&](const std::string& line) {
      const auto entry = keyLine(line);
      return entry && sameName(entry->key, key);
    });
}

std::string IniFile::text() const {
  std::string text;
  // Every line, the last included, is followed by '\n'.
  for (const std::string& line : m_preamble) text += line + '\n';
  for (const Section& section : m_sections) {
    text += section.header + '\n';
    for (const std::string& line : section.lines) text += line + '\n';
  }
  return text;
}

bool IniFile::save(const std::string& path, bool ownerOnly) const { return writeTextFile(path, text(), ownerOnly); }

std::string IniFile::quoteIfNeeded(std::string_view value) {
  // E.g. " a" is stored in quotes; read then trims nothing and strips the quotes, giving " a"
  // again. An empty value stays empty.
  const bool changedByReading =
      !value.empty() && (isBlank(value.front()) || isBlank(value.back()) ||
                         (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
  return changedByReading ? "\"" + std::string(value) + "\"" : std::string(value);
}

bool IniFile::parseWholeNumber(std::string_view text, long long& value) {
  text = trimBlanks(text);
  // The sign comes before the prefix: "-$ff" gives -255 and "-0x10" gives -16, while "$-5" fails
  // on the '-'.
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  int base = 10;
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  // A sign or prefix with no digits, such as "-" or "0x", is rejected.
  if (text.empty()) return false;
  // The magnitude may reach one past the largest value when the number is negative.
  const unsigned long long limit =
      static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + (negative ? 1 : 0);
  unsigned long long magnitude = 0;
  for (const char c : text) {
    const int digit = digitValue(c);
    if (digit >= base) return false;
    // The check runs before multiplying: in base 10 with magnitude 922337203685477580, a last
    // digit 7 passes, but for a positive number 8 fails because (limit - 8) / 10 falls below the
    // magnitude; a negative number also accepts 8.
    if (magnitude > (limit - static_cast<unsigned>(digit)) / static_cast<unsigned>(base))
      return false;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  // For the one extra negative magnitude, 0 - magnitude wraps to the bit pattern of the most
  // negative long long.
  value = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  return true;
}

} // namespace vex
