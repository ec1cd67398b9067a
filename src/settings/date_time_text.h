#pragma once

#include "settings/control.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// Points in time as the Windows program stores them: a double counting days since
// 1899-12-30, its fraction the time of day. Before that day the value is negative and the
// fraction still counts forwards from midnight (-1.25 is 1899-12-29 06:00).
double encodeDateTime(int year, int month, int day, int hour, int minute, int second);

// The days of a month (1 to 12) in a year of the Gregorian calendar.
int daysInMonth(int year, int month);

// The calendar fields of a point in time; weekday 0 is Sunday.
struct DateTimeParts {
  int year, month, day, hour, minute, second, millisecond, weekday;
};
// Nothing for a value outside the years 1..9999.
std::optional<DateTimeParts> decodeDateTime(double value);

// The computer's local time now, as a day count.
double localDateTimeNow();
// The computer's local time of day now.
TimeOfDay localTimeOfDayNow();

// "dd.mm.yyyy hh:mm:ss", the Russian short date and long time; the time is left out at
// exactly midnight. Empty for a value outside the years 1..9999.
std::string formatDateTime(double value);
// Reads a date ("d.m.yyyy"), a time of day (as parseTimeOfDay) or both separated by blanks;
// blanks around the text are allowed. A time alone lies on day 0.
std::optional<double> parseDateTime(std::string_view text);

// "hh:mm:ss" with two digits each.
std::string formatTimeOfDay(int hour, int minute, int second);
// Accepts "h:mm", "hh:mm", "h:mm:ss" and "hh:mm:ss" with every field in range; the result
// is {hour, minute, second}.
std::optional<std::array<int, 3>> parseTimeOfDay(std::string_view text);

} // namespace vex
