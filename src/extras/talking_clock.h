#pragma once

#include "settings/control.h"

#include <optional>
#include <string>

namespace vex {

// The talking clock: every full hour, and with `half` every half hour, the time is announced
// once; the ticks come every 600 ms, so a mark second usually sees two of them.
class TalkingClock {
public:
  // What to say at this tick, or nothing.
  std::optional<std::string> tick(const TimeOfDay& now, bool on, bool half, const std::string& before,
                                  const std::string& after);

private:
  std::optional<std::pair<int, int>> m_last; // hour and minute of the last announcement
};

// The announcement: the words before, the time in words and the words after, blanks at both
// ends removed.
std::string announcementOf(const TimeOfDay& now, const std::string& before, const std::string& after);

} // namespace vex
