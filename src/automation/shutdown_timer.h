#pragma once

#include "settings/control.h"

#include <optional>
#include <string>

namespace vex {

// The automatic power-off at a time of day: it fires at the first clock tick of that minute,
// and only once in a run of the program, so a cancelled power-off does not come back.
class ShutdownTimer {
public:
  // One tick of the clock timer; true when the power-off is due now.
  bool tick(const TimeOfDay& now, bool armed, const TimeOfDay& offTime);
  bool fired() const { return m_fired; }

private:
  bool m_fired = false;
};

// The time of day that many minutes from now (only hour and minute count).
TimeOfDay minutesFromNow(const TimeOfDay& now, long long minutes);

// The minutes a text gives, or the fallback when it is not a whole number.
long long minutesOr(const std::string& text, long long fallback);

// Seconds from the power-off's announcement to the power-off.
inline constexpr int PowerOffDelayMs = 5000;

} // namespace vex
