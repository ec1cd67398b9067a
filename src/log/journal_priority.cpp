/*
 * Maps log kinds and message-box kinds to syslog priority prefixes, and puts a prefix on each line
 * of a text for journald.
 */
#include "log/journal_priority.h"

#include "translit/text_file.h"

namespace vex {

std::string_view journalPriority(LogKind kind, LogLevel level) {
  if (kind != kind::Error) return "<6>";
  return level >= 3 ? "<3>" : "<4>";
}

std::string_view journalPriority(InfoKind kind) {
  switch (kind) {
  case InfoKind::Error: return "<3>";
  case InfoKind::Warning: return "<4>";
  case InfoKind::Information: break;
  }
  return "<6>";
}

std::string journalLines(std::string_view text, std::string_view priority) {
  std::string lines;
  for (const std::string& line : splitLines(text)) lines.append(priority).append(line).append("\n");
  // A text that splitLines turns into no lines still yields one entry: the priority alone, ended
  // by a newline.
  if (lines.empty()) lines.append(priority).append("\n");
  return lines;
}

} // namespace vex
