#pragma once

#include <ostream>
#include <string>

namespace vex {

// --install-timer: writes the user units of the daily internet update into the user's
// systemd folder, the service starting this very program, and enables the timer when the
// user's service manager answers; when it does not, says on err what to run. timeOfDay
// "HH:MM", empty for the default. Returns the exit code: a bad time is a bad command line.
int installUpdateTimer(const std::string& timeOfDay, std::ostream& out, std::ostream& err);

// --remove-timer: disables the timer and removes both units.
int removeUpdateTimer(std::ostream& out, std::ostream& err);

} // namespace vex
