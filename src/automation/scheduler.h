#pragma once

#include "log/event_log.h"
#include "settings/control.h"

#include <optional>
#include <string>
#include <vector>

namespace vex {

// The daily update times, taken over once at start-up. A one-second timer asks it what to do;
// it starts an update at the first tick of a listed minute and then stays quiet for two
// minutes, so one minute starts one update.
class Scheduler {
public:
  enum class Run { Internet, Lan };
  enum class Action { Nothing, StartInternet, StartLan };

  explicit Scheduler(EventLog& log) : m_log(log) {}

  // Switches the schedule on with the list's "HH:mm" entries and the run type (the item of
  // "runtype"). An entry that is not a time leaves the scheduler off with an error line.
  bool start(const std::vector<std::string>& entries, int runType);
  bool running() const { return m_running; }

  // One tick of the timer at the time of day `now`; `busy`: another operation runs.
  Action tick(const TimeOfDay& now, bool busy);

  // Ticks without a check after a scheduled start.
  static constexpr int QuietTicks = 120;

private:
  EventLog& m_log;
  bool m_running = false;
  std::vector<TimeOfDay> m_times;
  int m_runType = 0;
  int m_skipTicks = 0;
};

// The list that the start, end and interval give: start, start + interval, ... up to and
// including the end. Nothing when the start is later than the end.
std::optional<std::vector<std::string>> generatedSchedule(const TimeOfDay& begin, const TimeOfDay& end,
                                                          int intervalHours);

// Adding one typed time to the list.
enum class ScheduleAddition { Added, Empty, AlreadyListed, TooClose };
// A text that is not a time adds `now`. The list is sorted after an addition.
ScheduleAddition addScheduleTime(std::vector<std::string>& list, const std::string& typed, const TimeOfDay& now);

// Events must be at least this many minutes apart.
inline constexpr int ScheduleMinimumGapMinutes = 5;

} // namespace vex
