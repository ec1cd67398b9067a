#include "automation/scheduler.h"

#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace vex {
namespace {

using Line = test::RecordingUiPort::LogLine;
using Action = Scheduler::Action;
using ::testing::ElementsAre;

const Line Starting{"Запуск автообновления по расписанию", kind::NoError, 2};
const Line Refused{"Автообновление по расписанию не выполнено, т.к. происходит ручное обновление.", kind::NoError, 3};

class SchedulerTest : public test::EngineFixture {
protected:
  Scheduler scheduler{log};
};

TEST_F(SchedulerTest, StartsTheChosenUpdateOnceAtAListedMinute) {
  ASSERT_TRUE(scheduler.start({"06:30", "18:00"}, 1));
  EXPECT_EQ(scheduler.tick({6, 29, 59}, false), Action::Nothing);
  EXPECT_EQ(scheduler.tick({6, 30, 0}, false), Action::StartLan);
  // The rest of the minute, and beyond, counts the quiet ticks down.
  for (int tick = 0; tick < Scheduler::QuietTicks; ++tick)
    EXPECT_EQ(scheduler.tick({6, 30, 1}, false), Action::Nothing) << tick;
  EXPECT_EQ(scheduler.tick({18, 0, 30}, false), Action::StartLan);
  EXPECT_EQ(loggedLines(), (std::vector<Line>{Starting, Starting}));
}

TEST_F(SchedulerTest, TheRunTypeChoosesTheUpdate) {
  struct Case {
    int runType;
    Action action;
  };
  for (const Case& c : {Case{0, Action::StartInternet}, Case{1, Action::StartLan}, Case{2, Action::Nothing}}) {
    Scheduler s(log);
    ASSERT_TRUE(s.start({"12:00"}, c.runType));
    EXPECT_EQ(s.tick({12, 0, 0}, false), c.action) << c.runType;
  }
}

// While another operation runs, each tick of the minute says so; the update starts once the
// operation ends within the minute.
TEST_F(SchedulerTest, ABusyMinuteIsRefusedTickByTickAndStartsWhenFree) {
  ASSERT_TRUE(scheduler.start({"03:00"}, 0));
  EXPECT_EQ(scheduler.tick({3, 0, 0}, true), Action::Nothing);
  EXPECT_EQ(scheduler.tick({3, 0, 1}, true), Action::Nothing);
  EXPECT_EQ(scheduler.tick({3, 0, 2}, false), Action::StartInternet);
  EXPECT_EQ(loggedLines(), (std::vector<Line>{Refused, Refused, Starting}));
}

TEST_F(SchedulerTest, AnEmptyOrUnreadableListLeavesItOff) {
  EXPECT_FALSE(scheduler.start({}, 0));
  EXPECT_FALSE(scheduler.running());
  EXPECT_FALSE(scheduler.start({"06:30", "half past six"}, 0));
  EXPECT_FALSE(scheduler.running());
  EXPECT_EQ(scheduler.tick({6, 30, 0}, false), Action::Nothing);
  EXPECT_THAT(logged(), ElementsAre("Планировщик не запущен: \"half past six\" в расписании не является временем."));
}

TEST(GeneratedSchedule, StepsFromTheStartToTheEndInclusive) {
  EXPECT_EQ(generatedSchedule({0, 0, 0}, {23, 0, 0}, 5),
            (std::vector<std::string>{"00:00", "05:00", "10:00", "15:00", "20:00"}));
  EXPECT_EQ(generatedSchedule({8, 0, 0}, {12, 0, 0}, 2), (std::vector<std::string>{"08:00", "10:00", "12:00"}));
  EXPECT_EQ(generatedSchedule({9, 15, 0}, {9, 15, 0}, 1), (std::vector<std::string>{"09:15"}));
  EXPECT_FALSE(generatedSchedule({10, 0, 0}, {9, 59, 0}, 1));
}

TEST(AddScheduleTime, KeepsEventsFiveMinutesApartAndTheListSorted) {
  struct Case {
    const char* typed;
    ScheduleAddition result;
  };
  const std::vector<Case> cases = {
      {"12:04", ScheduleAddition::TooClose},
      {"12:04:59", ScheduleAddition::TooClose},
      {"11:55:01", ScheduleAddition::TooClose},
      {"12:00", ScheduleAddition::AlreadyListed},
      {" 12:00:30 ", ScheduleAddition::AlreadyListed},
      {"   ", ScheduleAddition::Empty},
      {"12:05", ScheduleAddition::Added},
      {"9:30", ScheduleAddition::Added},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list = {"12:00", "23:58"};
    EXPECT_EQ(addScheduleTime(list, c.typed, {0, 0, 0}), c.result) << c.typed;
  }
  std::vector<std::string> list = {"12:00", "23:58"};
  ASSERT_EQ(addScheduleTime(list, "9:30", {0, 0, 0}), ScheduleAddition::Added);
  EXPECT_EQ(list, (std::vector<std::string>{"09:30", "12:00", "23:58"}));
  // The distance is that of the times of day: 00:01 is far from 23:58.
  ASSERT_EQ(addScheduleTime(list, "00:01", {0, 0, 0}), ScheduleAddition::Added);
  // Not a time: the current time is added.
  ASSERT_EQ(addScheduleTime(list, "abc", {17, 45, 10}), ScheduleAddition::Added);
  EXPECT_EQ(list, (std::vector<std::string>{"00:01", "09:30", "12:00", "17:45", "23:58"}));
}

} // namespace
} // namespace vex
