#include "automation/systemd_units.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

struct WordCase {
  const char* word;
  const char* written;
};

TEST(SystemdCommandWord, EveryWordReachesTheProgramAsItIs) {
  const WordCase cases[] = {
      {"/usr/bin/vexbase", "/usr/bin/vexbase"},
      {"/opt/vex base/vexbase", "\"/opt/vex base/vexbase\""},
      {"/opt/a\"b\\c/vexbase", "\"/opt/a\\\"b\\\\c/vexbase\""},
      {"/opt/100%/$HOME/vexbase", "/opt/100%%/$$HOME/vexbase"},
      {"/opt/tab\there", "\"/opt/tab\\x09here\""},
      {"/opt/it's", "\"/opt/it's\""},
      {"/opt/Программы/vexbase", "/opt/Программы/vexbase"},
      {"", "\"\""},
  };
  for (const WordCase& c : cases) EXPECT_EQ(systemdCommandWord(c.word), c.written) << c.word;
}

// The files shipped for installers are what the program writes for /usr/bin/vexbase at the
// default time, so the two never drift apart.
TEST(SystemdUnits, TheShippedUserUnitsAreTheWrittenOnes) {
  const std::string folder = std::string(VEXBASE_DATA) + "/systemd/";
  EXPECT_EQ(test::readFile(folder + UpdateServiceUnitName), updateServiceUnit("/usr/bin/vexbase"));
  EXPECT_EQ(test::readFile(folder + UpdateTimerUnitName), updateTimerUnit(DefaultUpdateTime));
}

TEST(SystemdUnits, TheTimerRunsDailyAtTheTimeAndMakesUpMissedDays) {
  const std::string timer = updateTimerUnit("04:30");
  EXPECT_NE(timer.find("\nOnCalendar=*-*-* 04:30:00\n"), std::string::npos) << timer;
  EXPECT_NE(timer.find("\nPersistent=true\n"), std::string::npos) << timer;
  EXPECT_NE(updateServiceUnit("/opt/vex base/vexbase").find("\nExecStart=\"/opt/vex base/vexbase\" --headless -autohttp\n"),
            std::string::npos);
}

} // namespace
} // namespace vex
