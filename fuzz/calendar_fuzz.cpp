// The calendar and anecdote files users drop beside the program: the holiday keys and their
// floating-day rules, the anecdote picked at random and the greeting built from both. The
// input stands for every one of those files at once.
#include "fuzz_support.h"

#include "core/secret_mask.h"
#include "extras/anecdote_file.h"
#include "extras/greeting.h"
#include "settings/control_inventory.h"
#include "settings/date_time_text.h"
#include "settings/ini_file.h"
#include "translit/cp1251.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace vex;

namespace {

// A leap year, so that every "DD.MM" names a day of it.
constexpr int Year = 2024;
constexpr const char* CalendarFiles[] = {"russian.cdt", "dates.edt", "birthdays.edt", "saints.edt"};
constexpr const char* CalendarSections[] = {"MainDates", "Dates", "Religious", "Extended"};
constexpr const char* Headings[] = {
    "Праздники сегодняшнего дня: ", "Знаменательные даты: ", "Знаменитости: ", "Именины: "};
// Keys tried against every day of the year; more would only slow the run down.
constexpr std::size_t KeysTried = 4;

const std::vector<CalendarDate>& daysOfYear() {
  static const std::vector<CalendarDate> days = [] {
    std::vector<CalendarDate> all;
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= daysInMonth(Year, month); ++day)
        all.push_back({Year, month, day});
    return all;
  }();
  return days;
}

std::string ddmm(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d", date.day, date.month);
  return text;
}

int isoWeekdayOf(const CalendarDate& date) {
  const auto parts = decodeDateTime(encodeDateTime(date.year, date.month, date.day, 0, 0, 0));
  FUZZ_CHECK(parts.has_value());
  return parts->weekday == 0 ? 7 : parts->weekday;
}

// Everything the program asks for at random is answered from the input.
unsigned choiceOf(std::string_view text) {
  unsigned hash = 2166136261u;
  for (const char c : text)
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// Any number the program's random pick may give: the first, the last or one between.
int pickFor(int count, unsigned choice) {
  FUZZ_CHECK(count >= 1);
  switch (choice % 3) {
  case 0: return 0;
  case 1: return count - 1;
  default: return static_cast<int>(choice % static_cast<unsigned>(count));
  }
}

// A rule names exactly one day of the year, a "DD.MM" key the day it spells or none. The
// day of the first key that names one is returned, so the greeting meets its holiday.
std::optional<CalendarDate> checkKeys(const IniFile& file) {
  std::optional<CalendarDate> first;
  std::size_t tried = 0;
  for (const char* section : CalendarSections)
    for (const std::string& key : file.keys(section)) {
      if (tried++ == KeysTried) return first;
      std::vector<CalendarDate> named;
      for (const CalendarDate& day : daysOfYear())
        if (calendarKeyMatches(key, day)) named.push_back(day);
      if (key.find("WDM") != std::string::npos)
        FUZZ_CHECK(named.size() == 1);
      else
        FUZZ_CHECK(named.empty() || (named.size() == 1 && ddmm(named.front()) == key));
      if (!first && !named.empty()) first = named.front();
    }
  return first;
}

// The n-th weekday from either end of the month lies in that month, on that weekday, in
// the n-th week; n = 0 is the week after the last one.
void checkFloatingDay(std::string_view text) {
  if (text.size() < 4) return;
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const int w = byte(0) % 8, n = byte(1) % 9 - 4, month = byte(2) % 12 + 1,
            year = 1601 + byte(3) * 31;
  const CalendarDate day = FloatingDay(year, month, w, n);
  FUZZ_CHECK(isoWeekdayOf(day) == (w == 0 ? 7 : w));
  const int length = daysInMonth(year, month);
  if (n >= 1) {
    FUZZ_CHECK(day.year == year && day.month == month && day.day > 7 * (n - 1) && day.day <= 7 * n);
  } else if (n < 0) {
    FUZZ_CHECK(day.year == year && day.month == month && day.day > length + 7 * n &&
               day.day <= length + 7 * (n + 1));
  } else {
    FUZZ_CHECK(day.month == month % 12 + 1 && day.day <= 7);
  }
}

// The anecdote is a piece of the file (its line breaks are stored as \x01), or the notice
// that the file is outdated when it names no count.
void checkAnecdote(const std::string& path, const std::string& text, unsigned choice) {
  fuzz::QuietEngine engine;
  bool picked = false;
  const std::string anecdote = AnecdoteFile(path, engine.log).RandomAnecdote([&](int count) {
    picked = true;
    return pickFor(count, choice);
  });
  FUZZ_CHECK(isValidUtf8(anecdote));
  if (!picked) {
    FUZZ_CHECK(anecdote.starts_with("Файл анекдотов устарел"));
    return;
  }
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(anecdote.find("\r\n", start), anecdote.size());
    FUZZ_CHECK(text.find(anecdote.substr(start, end - start)) != std::string::npos);
    if (end == anecdote.size()) break;
    start = end + 2;
  }
}

const Settings& greetingSettings() {
  static const Settings settings = [] {
    Settings all(controlInventory());
    for (const char* option : {"holiday", "holidaysob", "holidaybir", "holidayim", "allowanecs"})
      all.setChecked(option, true);
    return all;
  }();
  return settings;
}

bool startsWithHeading(const std::string& line) {
  for (const char* heading : Headings)
    if (line.starts_with(heading)) return true;
  return false;
}

// Every line is valid UTF-8, transliterated or not. Untransliterated, the day comes first,
// the holidays follow the greeting and the anecdote is the one the same pick gives, as the
// log shows it.
void checkGreeting(const CalendarDate& today, unsigned choice, bool translit) {
  fuzz::QuietEngine engine;
  engine.translit.setMode(translit);
  const std::string folder = fuzz::scratchFolder() + "/";
  const auto pick = [choice](int count) { return pickFor(count, choice); };
  const AnecdoteFile anecdotes(folder + "anecs.dat", engine.log);
  WriteGreeting(engine.log, greetingSettings(), folder, today, static_cast<int>(choice % 24),
                static_cast<int>(choice / 24 % 60), [&] { return anecdotes.RandomAnecdote(pick); });
  const std::vector<std::string>& lines = engine.ui.lines;
  FUZZ_CHECK(lines.size() >= 4);
  for (const std::string& line : lines)
    FUZZ_CHECK(isValidUtf8(line));
  if (translit) return;
  FUZZ_CHECK(lines[0].starts_with("На часах "));
  std::size_t at = 2;
  while (at < lines.size() && startsWithHeading(lines[at]))
    ++at;
  FUZZ_CHECK(at < lines.size() && lines[at].starts_with("Новости и новые версии программы: "));
  FUZZ_CHECK(lines.back() == maskCredentials(anecdotes.RandomAnecdote(pick)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::asText(data, size);
  const std::string text = decodeText(bytes);
  const unsigned choice = choiceOf(bytes);
  fuzz::emptyScratchFolder();
  for (const char* name : CalendarFiles)
    fuzz::scratchFile(name, data, size);
  const std::string anecdotes = fuzz::scratchFile("anecs.dat", data, size);

  checkFloatingDay(bytes);
  const std::optional<CalendarDate> named = checkKeys(IniFile::parse(text));
  const CalendarDate today = named ? *named : daysOfYear()[choice % daysOfYear().size()];
  checkAnecdote(anecdotes, text, choice);
  checkGreeting(today, choice, size % 2 == 1);
  return 0;
}
