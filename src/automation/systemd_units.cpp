#include "automation/systemd_units.h"

#include <cstdio>

namespace vex {
namespace {

bool needsQuotes(unsigned char c) { return c <= ' ' || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == ';'; }

} // namespace

std::string systemdCommandWord(std::string_view word) {
  bool quoted = word.empty();
  std::string text;
  for (const char ch : word) {
    const auto c = static_cast<unsigned char>(ch);
    quoted = quoted || needsQuotes(c);
    if (c == '%' || c == '$') text += ch; // "%%" and "$$" stand for the character itself
    if (c == '"' || c == '\\') text += '\\';
    if (c < ' ' || c == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      text += escape;
    } else {
      text += ch;
    }
  }
  return quoted ? '"' + text + '"' : text;
}

std::string updateServiceUnit(const std::string& program) {
  return "[Unit]\n"
         "Description=Vexbase: обновление антивирусных баз из интернета\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n"
         "ExecStart=" + systemdCommandWord(program) + " --headless -autohttp\n";
}

std::string updateTimerUnit(const std::string& timeOfDay) {
  return "[Unit]\n"
         "Description=Vexbase: ежедневное обновление антивирусных баз\n"
         "\n"
         "[Timer]\n"
         "OnCalendar=*-*-* " + timeOfDay + ":00\n"
         "Persistent=true\n"
         "Unit=" + UpdateServiceUnitName + "\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

} // namespace vex
