#pragma once

#include <string>

namespace vex::platform {

// Asks the system to move a staged file onto its target, replacing it, when the system next
// starts: Windows does it before any program can hold the target open. False where the
// system offers no such thing or refuses (Windows gives it to administrators only); the
// program's own list of pending replacements, worked off at its next start, covers both.
bool replaceAtSystemStart(const std::string& staged, const std::string& target);

} // namespace vex::platform
