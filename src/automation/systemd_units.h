#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vex {

// The user units of the daily update, as --install-timer writes them and data/systemd ships
// them.
inline constexpr const char* UpdateServiceUnitName = "vexbase-update.service";
inline constexpr const char* UpdateTimerUnitName = "vexbase-update.timer";
inline constexpr const char* DefaultUpdateTime = "03:00";

// The program as the executable of a unit's command line, by systemd's rules: in quotes when
// it holds blanks, "%" doubled so no specifier is expanded ("$" is not expanded there).
// systemd refuses an executable name holding quotes, backslashes or control characters:
// nothing then.
std::optional<std::string> systemdExecutable(std::string_view path);

// The service that updates the bases from the internet once, without a window; executable as
// systemdExecutable gives it.
std::string updateServiceUnit(const std::string& executable);

// The timer that starts the service every day at the time ("HH:MM", already checked); a day
// missed while the computer was off is made up at the next start.
std::string updateTimerUnit(const std::string& timeOfDay);

} // namespace vex
