#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// A small text file of name=value lines that other parts of the program keep state in.
// Names match without regard to letter case (Latin and Cyrillic). An empty value is stored
// as "/nil", so an entry that was written empty still exists.
class TCFG {
public:
  // Reads the file when it exists; otherwise creates it empty at once.
  explicit TCFG(std::string fileName);

  // The value of the first line with that name; empty when there is none.
  std::string GetValue(std::string_view name) const;
  // Replaces names with the names of all name=value lines, in their current order.
  void GetNames(std::vector<std::string>& names) const;
  // Replaces the first line with that name (taking this spelling of the name), or adds one.
  void SetValue(std::string_view name, std::string_view value);

  std::string ReadString(std::string_view name, std::string_view defaultValue) const;
  void WriteString(std::string_view name, std::string_view value);
  // Date-times in the day-count form of date_time_text.h, stored as "dd.mm.yyyy hh:mm:ss";
  // the default when the entry is missing or is not a date-time.
  double ReadDateTime(std::string_view name, double defaultValue) const;
  void WriteDateTime(std::string_view name, double value);

  // Writes the lines back sorted without regard to letter case; a list that stayed empty
  // leaves the file alone.
  // The flag is accepted for the callers that pass it and changes nothing.
  void Close(bool flag = false);

private:
  // Index of the first line with that name, or npos.
  std::size_t indexOfName(std::string_view name) const;

  std::string m_fileName;
  std::vector<std::string> m_lines;
};

} // namespace vex
