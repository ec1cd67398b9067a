/*
 * Converts between calendar fields, the double day counts of the stored format, and dotted date
 * and colon time texts. Encoding turns a civil date into days since 1970-01-01, shifts them by
 * EpochDays to count from day 0, and adds or subtracts the time fraction. Decoding splits the
 * double into whole days and milliseconds and reverses those steps. The text readers share
 * readFields, which checks only the digit shape, and leave range checks to parseDate and
 * parseTimeOfDay. The text writers go through decodeDateTime, so a value it rejects formats as
 * empty text.
 */
#include "settings/date_time_text.h"

#include "core/calendar_time.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace vex {
namespace {

constexpr std::int64_t MsecsPerDay = 24LL * 60 * 60 * 1000;

// Days between 1970-01-01 and a date of the proleptic Gregorian calendar, and back
// (H. Hinnant's civil calendar algorithms).
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // The year is counted from March, which puts February and its leap day at the end; January and
  // February therefore belong to the previous year here.
  y -= m <= 2;
  // Rounds the 400-year era down for negative years, so yoe always stays within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct CivilDate {
  std::int64_t year;
  int month, day;
};

// Inverse of daysFromCivil: z counts days since 1970-01-01 and the result is the civil date,
// computed with the same March-based year.
CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 lie in the civil year after the March-based year held in yoe.
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Day 0 of the stored format as a day count from 1970-01-01; adding it to a stored day count gives
// the count that civilFromDays expects.
constexpr std::int64_t EpochDays = daysFromCivil(1899, 12, 30);

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }


// Splits text at every sep into fields of decimal digits whose lengths lie within the
// given bounds, one pair per field; nothing when the text has another shape.
template <std::size_t N>
std::optional<std::array<int, N>> readFields(std::string_view text, char sep,
                                             const std::array<std::pair<int, int>, N>& widths) {
  std::array<int, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t end = i + 1 < N ? text.find(sep) : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view field = text.substr(0, end);
    const auto length = static_cast<int>(field.size());
    // With the callers' widths of at most four digits an int cannot overflow, and a lower bound of
    // 1 rejects empty fields.
    if (length < widths[i].first || length > widths[i].second) return std::nullopt;
    for (const char c : field) {
      if (c < '0' || c > '9') return std::nullopt;
      values[i] = values[i] * 10 + (c - '0');
    }
    // Drops the separator after every field except the last.
    text.remove_prefix(i + 1 < N ? end + 1 : end);
  }
  return values;
}

// {year, month, day} of "d.m.yyyy".
std::optional<std::array<int, 3>> parseDate(std::string_view text) {
  const auto dmy = readFields<3>(text, '.', {{{1, 2}, {1, 2}, {4, 4}}});
  if (!dmy) return std::nullopt;
  // The fields arrive in text order with the day first; the result is reordered to year, month,
  // day.
  const auto [day, month, year] = *dmy;
  // Rejects dates such as "31.2.2024", because daysInMonth(2024, 2) is 29. The fixed four-digit
  // width together with year < 1 limits years to 1..9999.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return std::nullopt;
  return std::array<int, 3>{year, month, day};
}

} // namespace

int daysInMonth(int year, int month) {
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12 because it indexes Days directly; 1900 gives February 28 days and 2000
  // gives 29.
  return month == 2 && isLeapYear(year) ? 29 : Days[month - 1];
}

double encodeDateTime(int year, int month, int day, int hour, int minute, int second) {
  const auto days = static_cast<double>(daysFromCivil(year, month, day) - EpochDays);
  const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // A negative day count takes the time by subtraction: 1899-12-29 06:00 gives days -1 and time
  // 0.25, so -1.25. On the positive side, 2000-01-01 12:00 gives 36526.5.
  return days >= 0 ? days + time : days - time;
}

std::optional<DateTimeParts> decodeDateTime(double value) {
  // Keeps the day count within range of the integer arithmetic below; the year check
  // afterwards gives the real limits.
  if (!std::isfinite(value) || std::fabs(value) > 1e7) return std::nullopt;
  // Truncation toward zero mirrors the encoding: for -1.25, days is -1 and the fraction's
  // magnitude 0.25 gives 21600000 ms.
  auto days = static_cast<std::int64_t>(std::trunc(value));
  // Times are rounded to the millisecond, the precision the stored doubles were made with.
  std::int64_t msecs = std::llround(std::fabs(value - std::trunc(value)) * MsecsPerDay);
  if (msecs >= MsecsPerDay) {
    msecs -= MsecsPerDay;
    ++days; // a hair before midnight is the next day's midnight, either side of day 0
  }
  const CivilDate date = civilFromDays(days + EpochDays);
  if (date.year < 1 || date.year > 9999) return std::nullopt;
  const auto seconds = static_cast<int>(msecs / 1000);
  // Day 0, 30 December 1899, was a Saturday.
  const auto weekday = static_cast<int>(((days + 6) % 7 + 7) % 7);
  return DateTimeParts{static_cast<int>(date.year), date.month, date.day, seconds / 3600, seconds / 60 % 60,
                       seconds % 60, static_cast<int>(msecs % 1000), weekday};
}

namespace {

std::tm localNow() {
  return localCalendar(std::time(nullptr));
}

} // namespace

double localDateTimeNow() {
  const std::tm local = localNow();
  // std::tm counts years from 1900 and months from 0, hence the offsets.
  return encodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

TimeOfDay localTimeOfDayNow() {
  const std::tm local = localNow();
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::string formatDateTime(double value) {
  const auto parts = decodeDateTime(value);
  if (!parts) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", parts->day, parts->month, parts->year);
  std::string text = buffer;
  // A value whose only non-zero part is the milliseconds still gets "00:00:00" appended, because
  // the shown time has no millisecond field.
  if (parts->hour == 0 && parts->minute == 0 && parts->second == 0 && parts->millisecond == 0) return text;
  return text + ' ' + formatTimeOfDay(parts->hour, parts->minute, parts->second);
}

std::optional<double> parseDateTime(std::string_view text) {
  text = trimBlanks(text);
  std::size_t blank = 0;
  while (blank < text.size() && static_cast<unsigned char>(text[blank]) > ' ') ++blank;
  // A single word is tried first as a date and then as a time: "12.05.2024" gives midnight of that
  // day, and "7:30" gives 0.3125 on day 0.
  if (blank == text.size()) {
    if (const auto date = parseDate(text))
      return encodeDateTime((*date)[0], (*date)[1], (*date)[2], 0, 0, 0);
    if (const auto time = parseTimeOfDay(text))
      return encodeDateTime(1899, 12, 30, (*time)[0], (*time)[1], (*time)[2]);
    return std::nullopt;
  }
  // The rest is trimmed, so any number of blanks may separate the parts; both parts must parse,
  // otherwise the result is nothing.
  const auto date = parseDate(text.substr(0, blank));
  const auto time = parseTimeOfDay(trimBlanks(text.substr(blank)));
  if (!date || !time) return std::nullopt;
  return encodeDateTime((*date)[0], (*date)[1], (*date)[2], (*time)[0], (*time)[1], (*time)[2]);
}

std::string formatTimeOfDay(int hour, int minute, int second) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
  return buffer;
}

std::optional<std::array<int, 3>> parseTimeOfDay(std::string_view text) {
  std::optional<std::array<int, 3>> hms;
  // Exactly two colons select the three-field form; any other text is read as hour and minute, so
  // "7:30" gives {7, 30, 0} and "7:3" fails the two-digit minute width.
  if (std::count(text.begin(), text.end(), ':') == 2) {
    hms = readFields<3>(text, ':', {{{1, 2}, {2, 2}, {2, 2}}});
  } else if (const auto hm = readFields<2>(text, ':', {{{1, 2}, {2, 2}}})) {
    hms = std::array<int, 3>{(*hm)[0], (*hm)[1], 0};
  }
  // Ranges are checked here because readFields checks only shape: "24:00" parses but fails the
  // hour limit.
  if (!hms || (*hms)[0] > 23 || (*hms)[1] > 59 || (*hms)[2] > 59) return std::nullopt;
  return hms;
}

} // namespace vex
