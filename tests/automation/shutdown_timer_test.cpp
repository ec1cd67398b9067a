#include "automation/shutdown_timer.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(ShutdownTimer, FiresAtTheFirstTickOfTheMinuteAndOnlyOncePerRun) {
  ShutdownTimer timer;
  const TimeOfDay offTime{23, 0, 0};
  EXPECT_FALSE(timer.tick({22, 59, 59}, true, offTime));
  EXPECT_FALSE(timer.tick({23, 0, 30}, false, offTime)) << "not armed";
  EXPECT_TRUE(timer.tick({23, 0, 30}, true, offTime));
  EXPECT_FALSE(timer.tick({23, 0, 31}, true, offTime));
  // The next day, without a new start of the program: nothing.
  EXPECT_FALSE(timer.tick({23, 0, 0}, true, offTime));
  EXPECT_TRUE(timer.fired());
}

TEST(ShutdownTimer, MinutesFromNowWrapAroundMidnight) {
  struct Case {
    TimeOfDay now;
    long long minutes;
    TimeOfDay expected;
  };
  for (const Case& c : {Case{{10, 15, 7}, 30, {10, 45, 7}}, Case{{23, 50, 0}, 720, {11, 50, 0}},
                        Case{{23, 50, 0}, 10, {0, 0, 0}}, Case{{0, 5, 0}, -10, {23, 55, 0}},
                        Case{{12, 0, 0}, 24 * 60 * 3, {12, 0, 0}}})
    EXPECT_EQ(minutesFromNow(c.now, c.minutes), c.expected) << c.minutes;
}

TEST(ShutdownTimer, MinutesThatAreNotANumberTakeTheFallback) {
  EXPECT_EQ(minutesOr("45", 30), 45);
  EXPECT_EQ(minutesOr(" 45 ", 30), 45);
  EXPECT_EQ(minutesOr("abc", 30), 30);
  EXPECT_EQ(minutesOr("", 10), 10);
}

} // namespace
} // namespace vex
