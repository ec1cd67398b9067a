#pragma once

#include "log/event_log.h"
#include "translit/dialogs.h"

#include <string>
#include <vector>

namespace vex {

// Show-window value of a program started normally.
inline constexpr int ShowNormal = 1;

// Starts a program with its arguments and blocks until it has ended. A program that cannot be
// started shows an error box. On Windows a console program's window is hidden or titled as
// asked; elsewhere hidden and the title only reach the log, which shows the arguments as one
// line.
void RunAndWait(EventLog& log, const Dialogs& dialogs, const std::vector<std::string>& argv, bool hidden,
                const std::string& title);
// The same for a command line the user typed, split into its arguments; the log shows it as typed.
void RunAndWait(EventLog& log, const Dialogs& dialogs, const std::string& commandLine, bool hidden,
                const std::string& title);

// Starts a program with its arguments and returns at once, its window shown by showMode on
// Windows; whether it started is not reported.
void StartProgram(EventLog& log, const std::vector<std::string>& argv, int showMode);
// The same for a command line the user typed.
void StartProgram(EventLog& log, const std::string& commandLine, int showMode);

} // namespace vex
