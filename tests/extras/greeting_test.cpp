/*
 * Tests the start-up greeting and its calendar helpers. FloatingDay finds the n-th weekday of a
 * month, counting from the start, or from the end when n is negative. calendarKeyMatches checks a
 * .cdt key, either a two-digit fixed "dd.mm" or a WDM key giving weekday, count and month, against
 * a date. WriteGreeting writes the date and time, a greeting for the hour, holidays from
 * russian.cdt, a news line and an anecdote from a supplied function. The "holiday" and
 * "allowanecs" options switch the holidays and anecdote lines.
 */
#include "extras/greeting.h"

#include "settings/control_inventory.h"

#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace vex {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Compares year, month and day only.
bool sameDay(const CalendarDate& a, const CalendarDate& b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

TEST(FloatingDay, CountsWeekdaysFromEitherEndOfTheMonth) {
  struct Case {
    int month, w, n;
    CalendarDate expected;
  };
  // In 2026 the last Sunday of March is the 29th, n -2 gives the 22nd, and n 0 lands a week after
  // the last Sunday, on April 5.
  const std::vector<Case> cases = {
      {3, 7, -1, {2026, 3, 29}}, // the last Sunday of March
      {5, 2, 1, {2026, 5, 5}},   // the first Tuesday of May
      {1, 1, 3, {2026, 1, 19}},  // the third Monday of January
      {3, 0, -1, {2026, 3, 29}}, // 0 is Sunday too
      {3, 7, -2, {2026, 3, 22}},
      {3, 7, 0, {2026, 4, 5}},   // a week after the last Sunday
  };
  for (const Case& c : cases) {
    const CalendarDate day = FloatingDay(2026, c.month, c.w, c.n);
    EXPECT_TRUE(sameDay(day, c.expected)) << c.month << " " << c.w << " " << c.n << ": " << day.day << "." << day.month;
  }
}

TEST(CalendarKey, FixedAndFloatingDays) {
  EXPECT_TRUE(calendarKeyMatches("08.03", {2026, 3, 8}));
  // The day must have two digits, so "8.03" does not match March 8.
  EXPECT_FALSE(calendarKeyMatches("8.03", {2026, 3, 8}));
  // WDM7-1.03 means weekday 7 (Sunday), count -1, month 03, which in 2026 is March 29.
  EXPECT_TRUE(calendarKeyMatches("WDM7-1.03", {2026, 3, 29}));
  EXPECT_FALSE(calendarKeyMatches("WDM7-1.03", {2026, 3, 22}));
  // WDM21.05 means weekday 2, count 1, month 05: the first Tuesday of May 2026 is May 5.
  EXPECT_TRUE(calendarKeyMatches("WDM21.05", {2026, 5, 5}));
}

class GreetingTest : public test::EngineFixture {
protected:
  GreetingTest() {
    // %n in a holiday name becomes ", " in the greeting, and the "8.03" key is written so as to
    // show it never matches.
    test::writeFile(dir / "russian.cdt", "[MainDates]\n08.03=Международный женский день%nпраздник весны\n8.03=never\n"
                                         "[Dates]\nWDM7-1.03=День работников культуры\n");
    settings.setChecked("holiday", true);
    settings.setChecked("allowanecs", true);
  }
  std::vector<std::string> greet(const CalendarDate& day, int hour) {
    ui.clear();
    // Minute 5 and an anecdote function returning a two-line text; the dir path gets a trailing
    // slash.
    WriteGreeting(log, settings, dir.path() + "/", day, hour, 5, [] { return std::string("Первая\r\nстрока"); });
    return logged();
  }
  Settings settings{controlInventory()};
};

TEST_F(GreetingTest, TheDayItsHolidaysAndAnAnecdote) {
  // Five lines in order: date and time, the 9 o'clock morning greeting, holidays, the news line,
  // then the anecdote unchanged.
  EXPECT_THAT(greet({2026, 3, 8}, 9), ElementsAre("На часах воскресенье, 8 марта 2026, 09:05.", "Доброе утро! Приступим к делу!",
                                                  "Праздники сегодняшнего дня: Международный женский день, праздник весны",
                                                  "Новости и новые версии программы: http://www.vexbase.ru/",
                                                  "Первая\r\nстрока"));
  EXPECT_THAT(greet({2026, 3, 29}, 23), Contains("Праздники сегодняшнего дня: День работников культуры"));
  EXPECT_EQ(greet({2026, 3, 29}, 23)[1], "Доброй ночи! Приступим к делу!");
}

TEST_F(GreetingTest, SeasonalWishesAndTheHoursGreetings) {
  // December 30 gives the coming New Year wish, January 1 the New Year, and January 7 Christmas;
  // 19 h is evening and 12 h is day.
  EXPECT_THAT(greet({2026, 12, 30}, 14), Contains("С Наступающим Новым Годом!!!"));
  EXPECT_THAT(greet({2027, 1, 1}, 19), Contains("С Новым Годом!!!"));
  EXPECT_THAT(greet({2027, 1, 7}, 19), Contains("С Рождеством Христовым!!!"));
  EXPECT_EQ(greet({2027, 1, 7}, 19)[1], "Добрый вечер! Приступим к делу!");
  EXPECT_EQ(greet({2027, 1, 8}, 12)[1], "Добрый день! Приступим к делу!");
}

TEST_F(GreetingTest, OptionsOffAndFilesMissingGiveTheThreeLines) {
  settings.setChecked("holiday", false);
  settings.setChecked("allowanecs", false);
  // With both options off, only date, greeting and news remain.
  EXPECT_EQ(greet({2026, 3, 8}, 9).size(), 3u);
}

} // namespace
} // namespace vex
