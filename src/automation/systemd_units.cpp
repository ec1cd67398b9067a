#include "automation/systemd_units.h"

namespace vex {

std::optional<std::string> systemdExecutable(std::string_view path) {
  bool blanks = false;
  std::string text;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < ' ' || c == 0x7f || ch == '"' || ch == '\'' || ch == '\\') return std::nullopt;
    blanks = blanks || ch == ' ';
    if (ch == '%') text += ch; // "%%" stands for the character itself
    text += ch;
  }
  if (text.empty()) return std::nullopt;
  return blanks ? '"' + text + '"' : text;
}

std::string updateServiceUnit(const std::string& executable) {
  return "[Unit]\n"
         "Description=Vexbase: обновление антивирусных баз из интернета\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n"
         "ExecStart=" + executable + " --headless -autohttp\n"
         // Only for a run that hangs against every timeout of its own: it is stopped with
         // SIGTERM, as by the user, and the next day's run is not held up behind it.
         "TimeoutStartSec=4h\n";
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
