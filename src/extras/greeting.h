#pragma once

#include "log/event_log.h"
#include "settings/settings.h"

#include <functional>
#include <string>
#include <string_view>

namespace vex {

struct CalendarDate {
  int year, month, day;
};

// The day of a floating holiday in a year: the n-th weekday w (ISO, 1 Monday to 7 Sunday, 0
// also Sunday) of the month, counted from the start for n >= 1 and from the end for n <= 0.
CalendarDate FloatingDay(int year, int month, int w, int n);

// Whether a key of a calendar file names this day: "DD.MM", or a floating "WDM" rule.
bool calendarKeyMatches(std::string_view key, const CalendarDate& today);

// The greeting that opens an update or a time synchronisation: the hour's greeting, the date
// in words, today's holidays and dates from the calendar files among the program's data whose
// options are ticked, a seasonal wish and, with `allowanecs`, the anecdote `anecdote` gives.
// `hour` and `minute` are the time now.
void WriteGreeting(EventLog& log, const Settings& settings, const std::string& dataDir, const CalendarDate& today,
                   int hour, int minute, const std::function<std::string()>& anecdote);

} // namespace vex
