#pragma once

#include "log/event_log.h"
#include "platform/run_entries.h"

#include <optional>
#include <string>

namespace vex {

// The command line of an autostart type (the item of "artyp") as the system's logon entry
// holds it (see platform::RunEntries::commandLine): the program and its switch, or the typed
// parameter for "other". Nothing for "no autostart".
std::optional<std::string> autostartCommand(int type, const std::string& program, const std::string& parameter);
// The switch an autostart type shows in its edit; empty for "other" and "no autostart".
std::string autostartSwitch(int type);

// Starting the program at logon: an entry of the system's logon list named by the
// identifier, which must be a plain name (no folder, no control character).
class Autostart {
public:
  // folder: where the desktop keeps its autostart entries; unused on Windows (the Run key).
  Autostart(EventLog& log, std::string folder) : m_log(log), m_entries(std::move(folder)) {}

  bool AddRunEntry(const std::string& identifier, const std::string& commandLine) const;
  bool RemoveRunEntry(const std::string& identifier) const;

private:
  bool validIdentifier(const std::string& identifier) const;

  EventLog& m_log;
  platform::RunEntries m_entries;
};

} // namespace vex
