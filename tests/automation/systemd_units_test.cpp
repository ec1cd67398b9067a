#include "automation/systemd_units.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

struct ExecutableCase {
  const char* path;
  std::optional<std::string> written;
};

TEST(SystemdExecutable, ThePathReachesSystemdAsItIsOrIsRefused) {
  const ExecutableCase cases[] = {
      {"/usr/bin/vexbase", "/usr/bin/vexbase"},
      {"/opt/vex base/vexbase", "\"/opt/vex base/vexbase\""},
      {"/opt/100%/$HOME/vexbase", "/opt/100%%/$HOME/vexbase"},
      {"/opt/Программы/vexbase", "/opt/Программы/vexbase"},
      {"/opt/a\"b/vexbase", std::nullopt},
      {"/opt/it's/vexbase", std::nullopt},
      {"/opt/a\\b/vexbase", std::nullopt},
      {"/opt/tab\there", std::nullopt},
      {"", std::nullopt},
  };
  for (const ExecutableCase& c : cases) EXPECT_EQ(systemdExecutable(c.path), c.written) << c.path;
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
  EXPECT_NE(updateServiceUnit("\"/opt/vex base/vexbase\"").find("\nExecStart=\"/opt/vex base/vexbase\" --headless -autohttp\n"),
            std::string::npos);
}

} // namespace
} // namespace vex
