#pragma once

#include "log/event_log.h"
#include "translit/dialogs.h"

#include <string>

namespace vex {

// Show-window value of a program started normally.
inline constexpr int ShowNormal = 1;

// Starts the command line and blocks until the program has ended. A command line that
// cannot be started shows an error box. Without console windows here, hidden and the
// window title only reach the log.
void RunAndWait(EventLog& log, const Dialogs& dialogs, const std::string& commandLine, bool hidden,
                const std::string& title);

// Starts the command line and returns at once; whether it started is not reported.
void StartProgram(EventLog& log, const std::string& commandLine, int showMode);

} // namespace vex
