#pragma once

#include <string>
#include <vector>

namespace vex::platform {

// Starts a program with its arguments, without a shell and without waiting. False when it
// could not be started.
bool startDetached(const std::vector<std::string>& argv);

// Splits a command line into arguments the way a user writes it: blanks separate, double
// quotes group (and are dropped). No shell is involved.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// Starts a command line and waits for it to end; its exit code (128 + the signal number when a
// signal ended it), or -1 when it could not be started.
int runAndWait(const std::vector<std::string>& argv);

// Opens a text file for reading or editing: $VISUAL or $EDITOR when set, else the desktop's
// opener (xdg-open).
bool openTextFile(const std::string& path);

// Opens a web address in the desktop's browser.
bool openUrl(const std::string& url);

} // namespace vex::platform
