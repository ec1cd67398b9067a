/*
 * Writes the opening greeting to the event log and decides which calendar-file keys name today.
 * Dates become day numbers through the date-time encoding, so weekday arithmetic is plain
 * addition. Floating "WDM" keys are resolved to a date in today's year and compared as "DD.MM".
 * WriteGreeting logs the clock line and greeting, then loads each ticked calendar file from
 * dataDir and logs every entry whose key matches. It ends with the home page, a seasonal wish and,
 * if allowed, an anecdote.
 */
#include "extras/greeting.h"

#include "core/build_info.h"
#include "core/russian_calendar.h"
#include "settings/date_time_text.h"
#include "settings/ini_file.h"

#include <cstdio>

namespace vex {

namespace {

// Days of a calendar date counted from the epoch of the date values, and back.
double dayNumber(int year, int month, int day) { return encodeDateTime(year, month, day, 0, 0, 0); }

CalendarDate dateOf(double days) {
  const auto parts = decodeDateTime(days);
  return parts ? CalendarDate{parts->year, parts->month, parts->day} : CalendarDate{0, 0, 0};
}

int isoWeekday(double days) {
  const auto parts = decodeDateTime(days);
  // The decoder counts Sunday as 0. ISO numbering makes Sunday 7, with Monday 1; a failed decode
  // reads as Monday.
  return parts ? (parts->weekday == 0 ? 7 : parts->weekday) : 1;
}

// Stays in 0 to 6 for negative values too: mod7(-3) is 4, where -3 % 7 alone gives -3.
int mod7(int value) { return ((value % 7) + 7) % 7; }

std::string ddmm(const CalendarDate& date) {
  char text[8];
  // Day first, as the calendar keys are written: 7 March is "07.03".
  std::snprintf(text, sizeof text, "%02d.%02d", date.day, date.month);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A floating key: "WDM", the weekday, "-" and a count from the end or a count from the
// start, one separator, the month.
std::optional<CalendarDate> floatingDayOf(std::string_view key, int year) {
  const std::size_t at = key.find("WDM");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rule = key.substr(at + 3);
  const auto next = [&rule]() -> char {
    if (rule.empty()) return '\0';
    const char c = rule.front();
    rule.remove_prefix(1);
    return c;
  };
  // Example: "WDM7-1.5" is weekday 7 (Sunday), first from the end, month 5: the last Sunday of
  // May. "WDM12.3" is the second Monday of March.
  const char weekday = next();
  const int w = isDigit(weekday) ? weekday - '0' : 1;
  int n = 0;
  if (const char c = next(); c == '-') {
    const char count = next();
    // A non-digit after '-', or in the count's place, falls back to the last such weekday of the
    // month (n = -1). A non-digit weekday means Monday.
    n = isDigit(count) ? -(count - '0') : -1;
  } else {
    n = isDigit(c) ? c - '0' : -1;
  }
  next(); // the separator
  long long month = 1;
  // A month that does not parse, or lies outside 1 to 12, gives January.
  if (!IniFile::parseWholeNumber(rule, month) || month < 1 || month > 12) month = 1;
  return FloatingDay(year, static_cast<int>(month), w, n);
}

std::string withoutMarks(std::string text) {
  // Each "%n" becomes ", ", and the search resumes after the two inserted characters.
  for (std::size_t at = text.find("%n"); at != std::string::npos; at = text.find("%n", at + 2)) text.replace(at, 2, ", ");
  return text;
}

struct CalendarFile {
  const char* control;
  const char* file;
  std::vector<const char*> sections;
  const char* heading;
};

} // namespace

CalendarDate FloatingDay(int year, int month, int w, int n) {
  if (w == 0) w = 7;
  if (n >= 1) {
    const double first = dayNumber(year, month, 1);
    // Takes the first matching weekday on or after the 1st, then n - 1 weeks on. If the 1st is a
    // Wednesday (3), the second Monday is 1 + mod7(1 - 3) = the 6th, plus 7 = the 13th.
    return dateOf(first + mod7(w - isoWeekday(first)) + 7 * (n - 1));
  }
  const double last = dayNumber(year, month, daysInMonth(year, month));
  // Takes the last matching weekday on or before the month's last day, then further weeks back. If
  // the 31st is a Friday (5), the last Sunday is 31 - mod7(5 - 7) = 31 - 5 = the 26th.
  return dateOf(last - mod7(isoWeekday(last) - w) - 7 * (-n - 1));
}

bool calendarKeyMatches(std::string_view key, const CalendarDate& today) {
  // A floating key is compared by its resolved date in today's year. Any other key must be exactly
  // "DD.MM".
  if (const auto floating = floatingDayOf(key, today.year)) return ddmm(*floating) == ddmm(today);
  return key.size() == 5 && key == ddmm(today);
}

void WriteGreeting(EventLog& log, const Settings& settings, const std::string& dataDir, const CalendarDate& today,
                   int hour, int minute, const std::function<std::string()>& anecdote) {
  // Hours 22 to 5 fall through to the night greeting.
  const char* greeting = hour >= 6 && hour <= 11   ? "Доброе утро!"
                         : hour >= 12 && hour <= 17 ? "Добрый день!"
                         : hour >= 18 && hour <= 21 ? "Добрый вечер!"
                                                     : "Доброй ночи!";
  const double day = dayNumber(today.year, today.month, today.day);
  char clock[160];
  // isoWeekday % 7 turns Sunday's 7 into 0, so RussianDayNames is indexed from Sunday. Months 1 to
  // 12 index 0 to 11.
  std::snprintf(clock, sizeof clock, "На часах %s, %d %s %d, %02d:%02d.", RussianDayNames[isoWeekday(day) % 7], today.day,
                RussianMonthsInDates[static_cast<std::size_t>(today.month - 1)], today.year, hour, minute);
  log.WriteLog(clock, kind::NoError, 2);
  log.WriteLog(std::string(greeting) + " Приступим к делу!", kind::Misc, 2);

  static const std::vector<CalendarFile> calendars = {
      {"holiday", "russian.cdt", {"MainDates", "Dates", "Religious"}, "Праздники сегодняшнего дня"},
      {"holidaysob", "dates.edt", {"Extended"}, "Знаменательные даты"},
      {"holidaybir", "birthdays.edt", {"Extended"}, "Знаменитости"},
      {"holidayim", "saints.edt", {"Extended"}, "Именины"},
  };
  for (const CalendarFile& calendar : calendars) {
    if (!settings.checked(calendar.control)) continue;
    // Each call loads the file afresh, and only for ticked options. Every key of each listed
    // section is tried against today.
    const IniFile file = IniFile::load(dataDir + calendar.file);
    for (const char* section : calendar.sections)
      for (const std::string& key : file.keys(section))
        if (calendarKeyMatches(key, today))
          log.WriteLog(std::string(calendar.heading) + ": " + withoutMarks(file.read(section, key).value_or("")),
                       kind::Misc, 2);
  }
  log.WriteLog(std::string("Новости и новые версии программы: ") + build::HomePage, kind::Misc, 2);
  // At most one wish a day: 29 to 31 December, 1 January or 7 January.
  if (today.month == 12 && today.day >= 29)
    log.WriteLog("С Наступающим Новым Годом!!!", kind::Misc, 2);
  else if (today.month == 1 && today.day == 1)
    log.WriteLog("С Новым Годом!!!", kind::Misc, 2);
  else if (today.month == 1 && today.day == 7)
    log.WriteLog("С Рождеством Христовым!!!", kind::Misc, 2);
  // The anecdote callback runs only when the option is ticked.
  if (settings.checked("allowanecs")) log.WriteLog(anecdote(), kind::Misc, 2);
}

} // namespace vex
