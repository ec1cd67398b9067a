/*
 * Tests TimeToWords, which spells a time in Russian with the noun forms that each number needs,
 * and TalkingClock::tick, which announces full hours and, when allowed, half hours. tick returns
 * nothing off the marks, nothing when the same mark repeats, and nothing when switched off;
 * otherwise it puts the user's text before and after the words.
 */
#include "extras/talking_clock.h"
#include "extras/time_words.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(TimeToWords, NumbersAndTheirForms) {
  struct Case {
    int hour, minute;
    const char* words;
  };
  // The noun form follows the number: 1 and 21 take one form, 2–4 and 22 another, and 0, 5–20 and
  // 40 a third.
  const std::vector<Case> cases = {
      {7, 5, "семь часов пять минут"},
      {21, 1, "двадцать один час одна минута"},
      {22, 34, "двадцать два часа тридцать четыре минуты"},
      {12, 0, "двенадцать часов ноль минут"},
      {0, 11, "ноль часов одинадцать минут"},
      {1, 2, "один час две минуты"},
      {3, 22, "три часа двадцать две минуты"},
      {14, 12, "четырнадцать часов двенадцать минут"},
      {23, 59, "двадцать три часа пятьдесят девять минут"},
      {20, 40, "двадцать часов сорок минут"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeToWords(c.hour, c.minute), c.words) << c.hour << ":" << c.minute;
}

TEST(TalkingClock, AnnouncesEachMarkOnceFramedByTheUsersWords) {
  TalkingClock clock;
  const std::string before = "Московское время ";
  // The arguments are the time, on, half hours allowed, text before and text after; the before
  // text ends in a space, and tick adds one more.
  EXPECT_EQ(clock.tick({10, 0, 0}, true, true, before, ""), "Московское время  десять часов ноль минут");
  EXPECT_EQ(clock.tick({10, 0, 0}, true, true, before, ""), std::nullopt) << "the second tick of the second";
  EXPECT_EQ(clock.tick({10, 0, 1}, true, true, before, ""), std::nullopt);
  EXPECT_EQ(clock.tick({10, 30, 0}, true, true, before, "Спасибо."),
            "Московское время  десять часов тридцать минут Спасибо.");
  // 11:30 gets nothing when half hours are not allowed.
  EXPECT_EQ(clock.tick({11, 30, 0}, true, false, before, ""), std::nullopt) << "half hours only with half";
  EXPECT_EQ(clock.tick({12, 0, 0}, false, true, before, ""), std::nullopt) << "switched off";
  // Empty framing gives the bare words, with no extra spaces.
  EXPECT_EQ(TalkingClock().tick({0, 0, 0}, true, false, "", ""), "ноль часов ноль минут");
}

} // namespace
} // namespace vex
