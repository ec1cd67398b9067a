#include "maintenance/record_counting.h"

#include "settings/control_inventory.h"
#include "settings/date_time_text.h"

#include "platform/launcher.h"
#include "support/engine_fixture.h"
#include "support/recording_program.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;

TEST(RecordCountOfReport, TheFirstTotalLineReadFromItsTwentyFirstCharacter) {
  struct Case {
    const char* report;
    std::int64_t count;
  };
  const std::vector<Case> cases = {
      {"Dr.Web report\r\nTotal virus records: 123456\r\n", 123456},
      {"Total virus records:123\n", 123},
      {"Total virus records:   42   \n", 42},
      {"Total virus records: 1\nTotal virus records: 2\n", 1},
      {"  Total virus records: 7\n", -1}, // the number is read from the 21st character of the line
      {"Total virus records: many\n", -1},
      {"Total virus records:\n", -1},
      {"nothing of the kind\n", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(recordCountOfReport(c.report), c.count) << c.report;
}

class RecordCountingTest : public test::EngineFixture {
protected:
  RecordCountingTest() {
    fs::create_directories(program);
    fs::create_directories(temp);
    fs::create_directories(av);
    settings.setText("avpath", av);
    settings.setText("locbase", av);
  }
  // A stand-in for the console scanner that writes its report where /RP+ says.
  void installScanner(const std::string& reportText) {
    test::writeFile(av + "drwebwcl.exe", "#!/bin/sh\nfor arg; do case \"$arg\" in /RP+*) printf '%s' '" + reportText +
                                             "' > \"${arg#/RP+}\";; esac; done\n");
    fs::permissions(av + "drwebwcl.exe", fs::perms::owner_all);
  }
  std::int64_t count() { return CountVirusRecords({ui, log, dialogs, translit, folders, temp}, settings); }

  std::string program = dir / "program/";
  std::string temp = dir / "private tmp/";
  std::string av = dir / "dr web/";
  Settings settings{controlInventory()};
  FolderRoutines folders{log};
};

// The report goes to the private temporary folder: an installed program's folder is not
// writable.
TEST_F(RecordCountingTest, TheScannersReportGivesTheCount) {
  installScanner("Dr.Web (R) Scanner\nTotal virus records: 4242\n");
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
  const test::WithoutPermissionOverride asUser;
  EXPECT_EQ(count(), 4242);
  EXPECT_THAT(logged(), Contains("Кол-во записей в базах равно 4242."));
  EXPECT_FALSE(fs::exists(temp + "tmpweb.$$$"));
  EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"0:Получение информации о записях", "1:Идет подсчет",
                                                     "0:Информация о записях получена", "1:Готово"}));
}

// The anti-virus and the private temporary folder may have any name: the scanner's path and
// the report path after /RP+ reach the scanner as they are.
TEST_F(RecordCountingTest, FoldersOfAnyNameGiveTheCount) {
  settings.setChecked("UseHideDet", true);
  for (const std::string& name : test::AwkwardNames) {
    av = dir / name + "/av/";
    temp = dir / name + "/tmp/";
    fs::create_directories(av);
    fs::create_directories(temp);
    settings.setText("avpath", av);
    installScanner("Total virus records: 4242\n");
    EXPECT_EQ(count(), 4242) << name;
    EXPECT_FALSE(fs::exists(temp + "tmpweb.$$$")) << name;
  }
  EXPECT_THAT(logged(), Contains("RunAdnWait=\"" +
                                 platform::joinCommandLine({av + "drwebwcl.exe", "/LNG:", "/SS-", "/NM", "/TB-", "/TS-",
                                                            "/TM-", "/RP+" + temp + "tmpweb.$$$"}) +
                                 "\", Hidden=1, Title=Vexbase: Подсчет кол-ва записей."));
}

TEST_F(RecordCountingTest, NoScannerOrNoTotalMeansNoCount) {
  EXPECT_EQ(count(), -1);
  EXPECT_EQ(logged().back(), "Информация о базах не доступна.");
  installScanner("a report without the total\n");
  EXPECT_EQ(count(), -1);
}

TEST_F(RecordCountingTest, LastUpdateIsTheTimeOfDrwtodayInUtc) {
  ShowLastUpdateInfo(log, settings);
  EXPECT_EQ(logged().back(), "Информация о последнем обновлении не найдена (файл drwtoday.vdb отсутствует).");
  test::writeFile(av + "drwtoday.vdb", "today");
  utimbuf times{};
  times.modtime = 1797118200; // 2026-12-12 23:30:00 UTC
  times.actime = times.modtime;
  ASSERT_EQ(utime((av + "drwtoday.vdb").c_str(), &times), 0);
  ShowLastUpdateInfo(log, settings);
  EXPECT_EQ(logged().back(), "Последнее обновление: 12-12-2026 23:30:00.");
}

} // namespace
} // namespace vex
