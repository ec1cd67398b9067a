/*
 * Switches the machine off, suspends or hibernates it by running systemctl with the mode's verb,
 * and turns a failed run into an error text; powerSwitch hands out one shared PowerSwitch.
 */
#include "platform/power.h"

#include "platform/launcher.h"

namespace vex::platform {

namespace {

const char* verbOf(PowerOffMode mode) {
  switch (mode) {
  case PowerOffMode::Hibernate: return "hibernate";
  case PowerOffMode::Standby: return "suspend";
  default: return "poweroff";
  }
}

} // namespace

bool PowerSwitch::switchOff(PowerOffMode mode, bool force, std::string& error) {
  std::vector<std::string> command = {"systemctl", verbOf(mode)};
  if (force) command.push_back("--ignore-inhibitors");
  const int code = runAndWait(command);
  if (code == 0) return true;
  std::string line;
  for (const std::string& part : command) line += (line.empty() ? "" : " ") + part;
  // The error quotes the command words joined by single spaces; a negative code is worded as a
  // failed start, any other as the command's exit code.
  error = code < 0 ? "невозможно запустить \"" + line + "\"" : "\"" + line + "\" завершился с кодом " + std::to_string(code);
  return false;
}

PowerSwitch& powerSwitch() {
  static PowerSwitch power;
  return power;
}

} // namespace vex::platform
