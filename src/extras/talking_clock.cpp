/*
 * Decides when the talking clock speaks and builds what it says. A tick announces only at second 0
 * of a full hour, or of a half hour with half set. It remembers that hour and minute, so a second
 * tick in the same second stays silent.
 */
#include "extras/talking_clock.h"

#include "core/text.h"
#include "extras/time_words.h"

namespace vex {

std::string announcementOf(const TimeOfDay& now, const std::string& before, const std::string& after) {
  return std::string(trimBlanks(before + " " + TimeToWords(now.hour, now.minute) + " " + after));
}

std::optional<std::string> TalkingClock::tick(const TimeOfDay& now, bool on, bool half, const std::string& before,
                                              const std::string& after) {
  if (!on || now.second != 0 || !(now.minute == 0 || (now.minute == 30 && half))) return std::nullopt;
  const std::pair<int, int> mark{now.hour, now.minute};
  if (m_last == mark) return std::nullopt;
  m_last = mark;
  return announcementOf(now, before, after);
}

} // namespace vex
