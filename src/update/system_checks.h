#pragma once

#include <string>

namespace vex {

// True when a running process was started from a file of that name (letter case ignored).
bool ProcessRunning(const std::string& executableName);

// True when the check is switched off ("nonet") or the machine has a way to the internet.
bool NetworkAvailable(bool dontCheck);

} // namespace vex
