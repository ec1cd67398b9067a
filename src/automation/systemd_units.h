#pragma once

#include <string>
#include <string_view>

namespace vex {

// The user units of the daily update, as --install-timer writes them and data/systemd ships
// them.
inline constexpr const char* UpdateServiceUnitName = "vexbase-update.service";
inline constexpr const char* UpdateTimerUnitName = "vexbase-update.timer";
inline constexpr const char* DefaultUpdateTime = "03:00";

// One word of a unit's command line by systemd's rules: quoted when it holds blanks, quotes,
// backslashes or control characters, and "%" and "$" doubled, so the program gets the word as
// it is and no specifier or variable is expanded in it.
std::string systemdCommandWord(std::string_view word);

// The service that updates the bases from the internet once, without a window.
std::string updateServiceUnit(const std::string& program);

// The timer that starts the service every day at the time ("HH:MM", already checked); a day
// missed while the computer was off is made up at the next start.
std::string updateTimerUnit(const std::string& timeOfDay);

} // namespace vex
