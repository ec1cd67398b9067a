/*
 * Helpers for the timed switch-off: a tick check that fires once, clock arithmetic that wraps past
 * midnight, and a number parse with a fallback.
 */
#include "automation/shutdown_timer.h"

#include "settings/ini_file.h"

namespace vex {

bool ShutdownTimer::tick(const TimeOfDay& now, bool armed, const TimeOfDay& offTime) {
  // tick only ever sets m_fired, never clears it.
  if (!armed || now.hour != offTime.hour || now.minute != offTime.minute || m_fired) return false;
  m_fired = true;
  return true;
}

TimeOfDay minutesFromNow(const TimeOfDay& now, long long minutes) {
  constexpr long long MinutesPerDay = 24 * 60;
  // The double modulo keeps negative sums in range: 00:10 minus 30 minutes gives -20, then 1420,
  // which is 23:40.
  const long long total = ((now.hour * 60LL + now.minute + minutes) % MinutesPerDay + MinutesPerDay) % MinutesPerDay;
  return {static_cast<int>(total / 60), static_cast<int>(total % 60), now.second};
}

long long minutesOr(const std::string& text, long long fallback) {
  long long value = 0;
  return IniFile::parseWholeNumber(text, value) ? value : fallback;
}

} // namespace vex
