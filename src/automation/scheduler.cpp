/*
 * Keeps the parsed schedule, decides on each one-second tick whether a scheduled update starts,
 * and builds and extends the schedule's text list. start must succeed before tick does anything.
 * After a start, tick skips QuietTicks calls, so the same minute, which matches for up to sixty
 * ticks, cannot start a second run. generatedSchedule and addScheduleTime work on "HH:MM" text
 * entries.
 */
#include "automation/scheduler.h"

#include "core/text.h"
#include "settings/date_time_text.h"

#include <algorithm>
#include <cstdlib>

namespace vex {

namespace {

int minutesOfDay(const TimeOfDay& t) { return t.hour * 60 + t.minute; }

// Seconds are dropped: 07:05:40 is formatted as "07:05".
std::string formatted(const TimeOfDay& t) { return formatTimeOfDay(t.hour, t.minute, 0).substr(0, 5); }

std::optional<TimeOfDay> parsed(std::string_view text) {
  const auto fields = parseTimeOfDay(text);
  if (!fields) return std::nullopt;
  return TimeOfDay{(*fields)[0], (*fields)[1], (*fields)[2]};
}

} // namespace

bool Scheduler::start(const std::vector<std::string>& entries, int runType) {
  // The state is cleared first, so a failed start leaves the scheduler off with an empty list even
  // if it was running before.
  m_running = false;
  m_times.clear();
  for (const std::string& entry : entries) {
    const auto time = parsed(trimBlanks(entry));
    if (!time) {
      m_log.WriteLog("Планировщик не запущен: \"" + entry + "\" в расписании не является временем.", kind::Error, 3);
      m_times.clear();
      return false;
    }
    m_times.push_back(*time);
  }
  m_runType = runType;
  m_skipTicks = 0;
  // An empty list returns false without an error line.
  m_running = !m_times.empty();
  return m_running;
}

Scheduler::Action Scheduler::tick(const TimeOfDay& now, bool busy) {
  if (!m_running) return Action::Nothing;
  if (m_skipTicks > 0) {
    --m_skipTicks;
    return Action::Nothing;
  }
  const bool listed = std::any_of(m_times.begin(), m_times.end(), [&](const TimeOfDay& t) {
    // Seconds are ignored, so every tick within a listed minute matches until a start sets the
    // quiet ticks.
    return t.hour == now.hour && t.minute == now.minute;
  });
  if (!listed) return Action::Nothing;
  // A busy tick returns without setting quiet ticks, so the next tick in the same minute logs and
  // tries again.
  if (busy) {
    m_log.WriteLog("Автообновление по расписанию не выполнено, т.к. происходит ручное обновление.", kind::NoError, 3);
    return Action::Nothing;
  }
  m_log.WriteLog("Запуск автообновления по расписанию", kind::NoError, 2);
  m_skipTicks = QuietTicks;
  // A runType other than 0 or 1 still logs the start and sets the quiet ticks, but starts nothing.
  switch (m_runType) {
  case 0: return Action::StartInternet;
  case 1: return Action::StartLan;
  default: return Action::Nothing;
  }
}

std::optional<std::vector<std::string>> generatedSchedule(const TimeOfDay& begin, const TimeOfDay& end,
                                                          int intervalHours) {
  // Times are counted in seconds of the day. From 06:00:00 to 18:00:00 every 6 hours gives 21600,
  // 43200 and 64800, that is 06:00, 12:00 and 18:00.
  const int first = minutesOfDay(begin) * 60 + begin.second;
  const int last = minutesOfDay(end) * 60 + end.second;
  if (first > last) return std::nullopt;
  std::vector<std::string> list;
  for (int t = first; t <= last; t += intervalHours * 3600)
    list.push_back(formatted({t / 3600, t / 60 % 60, 0}));
  return list;
}

ScheduleAddition addScheduleTime(std::vector<std::string>& list, const std::string& typed, const TimeOfDay& now) {
  const std::string_view text = trimBlanks(typed);
  if (text.empty()) return ScheduleAddition::Empty;
  // Text that does not parse as a time takes the current time instead.
  const TimeOfDay time = parsed(text).value_or(now);
  const std::string entry = formatted(time);
  // Duplicates are matched on the formatted text, so "7:05" typed twice is found as the listed
  // "07:05".
  if (std::find(list.begin(), list.end(), entry) != list.end()) return ScheduleAddition::AlreadyListed;
  const int seconds = minutesOfDay(time) * 60 + time.second;
  for (const std::string& listed : list) {
    const auto other = parsed(listed);
    if (!other) continue;
    const int otherSeconds = minutesOfDay(*other) * 60 + other->second;
    // The gap counts whole minutes, rounded down: entries 300 seconds apart pass, while 299
    // seconds give 4 and are too close. There is no wrap at midnight, and listed entries that do
    // not parse are skipped.
    if (std::abs(seconds - otherSeconds) / 60 < ScheduleMinimumGapMinutes) return ScheduleAddition::TooClose;
  }
  list.push_back(entry);
  // For zero-padded "HH:MM" entries, string order is the same as time order.
  std::sort(list.begin(), list.end());
  return ScheduleAddition::Added;
}

} // namespace vex
