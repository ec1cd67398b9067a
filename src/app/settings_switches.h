#pragma once

#include "app/command_line.h"

#include <ostream>

namespace vex {

// --export, --import and --status: the settings as start-up reads them, without a window, a
// log file, the server or the scheduler; for rolling one set of settings out to many
// computers and for monitoring. Results go to out, failures to err in words that name the
// file. Needs the application object (the one-copy rule of an import).
bool isSettingsSwitch(const CommandLine& line);
// Returns the exit code.
int runSettingsSwitch(const CommandLine& line, std::ostream& out, std::ostream& err);

} // namespace vex
