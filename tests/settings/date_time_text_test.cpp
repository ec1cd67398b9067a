/*
 * Tests the date and time text helpers. encodeDateTime turns a date and time into a count of days
 * since 30.12.1899, with the time of day as a fraction. formatDateTime writes such a value as
 * "dd.mm.yyyy hh:mm:ss", or as the date alone at midnight. parseDateTime and parseTimeOfDay accept
 * text back, and formatTimeOfDay pads each part to two digits.
 */
#include "settings/date_time_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace vex {
namespace {

TEST(DateTimeText, EncodesDaysSince18991230) {
  struct Case {
    int y, m, d, hh, mm, ss;
    double value;
  };
  // 1900-03-01 encodes to 61: Jan 1 is 2, so Feb 28 is 60 and Mar 1 is 61, which means 1900 has no
  // Feb 29. Before day 0, the fraction moves away from zero. For example, -1.25 is six in the
  // morning of 29.12.1899, not six in the evening.
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0},
      {1899, 12, 31, 0, 0, 0, 1.0},
      {1900, 1, 1, 0, 0, 0, 2.0},
      {1900, 3, 1, 0, 0, 0, 61.0},
      {2000, 1, 1, 0, 0, 0, 36526.0},
      {2000, 1, 1, 12, 0, 0, 36526.5},
      {2000, 1, 1, 6, 0, 0, 36526.25},
      {1899, 12, 29, 0, 0, 0, -1.0},
      {1899, 12, 29, 6, 0, 0, -1.25},
      {1899, 12, 30, 18, 0, 0, 0.75},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(encodeDateTime(c.y, c.m, c.d, c.hh, c.mm, c.ss), c.value) << c.value;
}

TEST(DateTimeText, FormatsRussianDateAndTime) {
  struct Case {
    double value;
    std::string text;
  };
  // A value whose time is exactly midnight formats as the date alone. Years past 9999 and NaN give
  // an empty string instead of text.
  const Case cases[] = {
      {encodeDateTime(2024, 3, 5, 7, 8, 9), "05.03.2024 07:08:09"},
      {encodeDateTime(2024, 12, 31, 23, 59, 59), "31.12.2024 23:59:59"},
      {encodeDateTime(2024, 2, 29, 0, 0, 0), "29.02.2024"},
      {encodeDateTime(2024, 2, 29, 0, 0, 1), "29.02.2024 00:00:01"},
      {0.0, "30.12.1899"},
      {-1.25, "29.12.1899 06:00:00"},
      {encodeDateTime(1, 1, 1, 0, 0, 0), "01.01.0001"},
      {encodeDateTime(9999, 12, 31, 12, 0, 0), "31.12.9999 12:00:00"},
      // A hair before midnight is rounded to the millisecond, giving the next day.
      {encodeDateTime(2024, 3, 5, 0, 0, 0) - 1e-10, "05.03.2024"},
      {encodeDateTime(10000, 1, 1, 0, 0, 0), ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDateTime(c.value), c.text) << c.text;
}

// Every value must survive a format and parse round trip exactly. This includes 1800, which
// encodes to a negative day count, and times on day 0.
TEST(DateTimeText, ParsesWhatItFormats) {
  const double values[] = {
      encodeDateTime(2024, 3, 5, 7, 8, 9),   encodeDateTime(2024, 3, 5, 0, 0, 0),
      encodeDateTime(1999, 12, 31, 23, 59, 59), encodeDateTime(1899, 12, 30, 0, 0, 0),
      encodeDateTime(1899, 12, 30, 13, 14, 15), encodeDateTime(1800, 6, 1, 10, 0, 0),
  };
  for (const double value : values) {
    const std::string text = formatDateTime(value);
    const auto back = parseDateTime(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_DOUBLE_EQ(*back, value) << text;
  }
}

TEST(DateTimeText, ParsesDatesTimesAndBoth) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  // parseDateTime allows one-digit day, month and hour, blanks around the text and between date
  // and time, and optional seconds. A time alone lands on day 0, 30.12.1899. Impossible calendar
  // dates, two-digit years, trailing text, the ISO form, hour 24 and an empty string give nullopt.
  const Case cases[] = {
      {"05.03.2024", encodeDateTime(2024, 3, 5, 0, 0, 0)},
      {"5.3.2024", encodeDateTime(2024, 3, 5, 0, 0, 0)},
      {"  05.03.2024  ", encodeDateTime(2024, 3, 5, 0, 0, 0)},
      {"05.03.2024 7:08:09", encodeDateTime(2024, 3, 5, 7, 8, 9)},
      {"05.03.2024   07:08", encodeDateTime(2024, 3, 5, 7, 8, 0)},
      {"07:08:09", encodeDateTime(1899, 12, 30, 7, 8, 9)},
      {"7:08:09", encodeDateTime(1899, 12, 30, 7, 8, 9)},
      {"07:08", encodeDateTime(1899, 12, 30, 7, 8, 0)},
      {"29.02.2024", encodeDateTime(2024, 2, 29, 0, 0, 0)},
      {"29.02.2023", std::nullopt},
      {"31.04.2024", std::nullopt},
      {"00.01.2024", std::nullopt},
      {"01.13.2024", std::nullopt},
      {"01.01.24", std::nullopt},
      {"01.01.2024.", std::nullopt},
      {"2024-03-05", std::nullopt},
      {"05.03.2024 24:00:00", std::nullopt},
      {"05.03.2024 garbage", std::nullopt},
      {"garbage", std::nullopt},
      {"", std::nullopt},
      {"12:60", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDateTime(c.text), c.value) << '"' << c.text << '"';
}

TEST(DateTimeText, TimeOfDay) {
  using Hms = std::array<int, 3>;
  struct Case {
    std::string text;
    std::optional<Hms> hms;
  };
  // parseTimeOfDay is stricter than parseDateTime. The hour may have one or two digits, but
  // minutes and seconds need exactly two. Blanks, an empty part, a third colon or a missing minute
  // part are all rejected.
  const Case cases[] = {
      {"0:00", Hms{0, 0, 0}},
      {"9:05", Hms{9, 5, 0}},
      {"09:05", Hms{9, 5, 0}},
      {"9:05:07", Hms{9, 5, 7}},
      {"23:59:59", Hms{23, 59, 59}},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"12:30:60", std::nullopt},
      {"9:5", std::nullopt},
      {"123:00", std::nullopt},
      {"12:30:", std::nullopt},
      {"12:30:45:00", std::nullopt},
      {":30", std::nullopt},
      {"12", std::nullopt},
      {" 12:30", std::nullopt},
      {"12:3a", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseTimeOfDay(c.text), c.hms) << '"' << c.text << '"';
  EXPECT_EQ(formatTimeOfDay(7, 5, 0), "07:05:00");
  EXPECT_EQ(formatTimeOfDay(23, 59, 59), "23:59:59");
}

} // namespace
} // namespace vex
