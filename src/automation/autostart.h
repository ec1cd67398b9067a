#pragma once

#include "log/event_log.h"

#include <optional>
#include <string>

namespace vex {

// The command line of an autostart type (the item of "artyp") in the form of a desktop
// entry's Exec value: the program in quotation marks and its switch, or the words of the
// typed parameter for "other", quoted and escaped so that each reaches the program as typed
// ("%" included). Nothing for "no autostart".
std::optional<std::string> autostartCommand(int type, const std::string& program, const std::string& parameter);
// The switch an autostart type shows in its edit; empty for "other" and "no autostart".
std::string autostartSwitch(int type);

// Starting the program at logon: a desktop entry named by the identifier in the autostart
// folder of the desktop. The identifier must be a plain file name. The command line is written
// with the escapes of the key-file format; one with a control character other than a line
// break, tab or carriage return is refused.
class Autostart {
public:
  Autostart(EventLog& log, std::string folder) : m_log(log), m_folder(std::move(folder)) {}

  bool AddRunEntry(const std::string& identifier, const std::string& commandLine) const;
  bool RemoveRunEntry(const std::string& identifier) const;
  std::string entryPath(const std::string& identifier) const;

private:
  bool validIdentifier(const std::string& identifier) const;

  EventLog& m_log;
  std::string m_folder; // with a trailing delimiter
};

} // namespace vex
