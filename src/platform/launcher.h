#pragma once

#include <string>
#include <vector>

namespace vex::platform {

// Starts a program with its arguments, without a shell and without waiting. False when it
// could not be started.
bool startDetached(const std::vector<std::string>& argv);

// Opens a text file for reading or editing: $VISUAL or $EDITOR when set, else the desktop's
// opener (xdg-open).
bool openTextFile(const std::string& path);

// Opens a web address in the desktop's browser.
bool openUrl(const std::string& url);

} // namespace vex::platform
