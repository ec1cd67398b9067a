#include "settings/tcfg.h"

#include "settings/date_time_text.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"
#include "files/file_info.h"

#include <algorithm>
#include <utility>

namespace vex {
namespace {

// Stands for an empty value, which would otherwise look like a missing entry.
constexpr std::string_view NilValue = "/nil";

// What Close sorts a line by: its name and the '='. Lines fall in the order their whole text
// gave them, but lines of one name keep theirs, so the first of them, the one read, stays
// first.
std::string sortKey(std::string_view line) {
  const auto eq = line.find('=');
  return lowerCp1251Letters(eq == std::string_view::npos ? line : line.substr(0, eq + 1));
}

} // namespace

TCFG::TCFG(std::string fileName) : m_fileName(std::move(fileName)) {
  // An existing file that cannot be read is never replaced by an empty one.
  if (!entryExists(m_fileName))
    writeTextFile(m_fileName, {});
  else if (const auto text = readTextFile(m_fileName))
    m_lines = splitLines(*text);
}

std::size_t TCFG::indexOfName(std::string_view name) const {
  const std::string wanted = lowerCp1251Letters(name);
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const auto eq = m_lines[i].find('=');
    if (eq != std::string::npos &&
        lowerCp1251Letters(std::string_view(m_lines[i]).substr(0, eq)) == wanted)
      return i;
  }
  return std::string::npos;
}

std::string TCFG::GetValue(std::string_view name) const {
  const std::size_t i = indexOfName(name);
  if (i == std::string::npos) return {};
  std::string value = m_lines[i].substr(m_lines[i].find('=') + 1);
  return value == NilValue ? std::string() : value;
}

void TCFG::GetNames(std::vector<std::string>& names) const {
  names.clear();
  for (const std::string& line : m_lines) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) names.push_back(line.substr(0, eq));
  }
}

void TCFG::SetValue(std::string_view name, std::string_view value) {
  std::string line = std::string(name) + "=" + std::string(value.empty() ? NilValue : value);
  const std::size_t i = indexOfName(name);
  if (i == std::string::npos)
    m_lines.push_back(std::move(line));
  else
    m_lines[i] = std::move(line);
}

std::string TCFG::ReadString(std::string_view name, std::string_view defaultValue) const {
  if (indexOfName(name) == std::string::npos) return std::string(defaultValue);
  return GetValue(name);
}

void TCFG::WriteString(std::string_view name, std::string_view value) { SetValue(name, value); }

double TCFG::ReadDateTime(std::string_view name, double defaultValue) const {
  if (indexOfName(name) == std::string::npos) return defaultValue;
  return parseDateTime(GetValue(name)).value_or(defaultValue);
}

void TCFG::WriteDateTime(std::string_view name, double value) {
  SetValue(name, formatDateTime(value));
}

void TCFG::Close(bool /*flag*/) {
  if (m_lines.empty()) return;
  std::stable_sort(m_lines.begin(), m_lines.end(),
                   [](const std::string& a, const std::string& b) { return sortKey(a) < sortKey(b); });
  std::string text;
  for (const std::string& line : m_lines) text += line + '\n';
  writeTextFile(m_fileName, text);
}

} // namespace vex
