/*
 * Checks how the number of virus records is counted and reported. It covers parsing the scanner's
 * report and running the scanner from the anti-virus folder with its report sent to a private
 * temporary folder. It also covers what a missing scanner or a missing total logs, how counts
 * before and after an update give a difference, and how the time of the last update is shown. The
 * fixture installs a shell script under the scanner's name that writes a chosen report, so the
 * path from command line to parsed count really runs.
 */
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
  // "Total virus records:" is twenty characters long, so the 21st character is the one right after
  // the colon. Blanks around the number are allowed. A word in its place or no number at all gives
  // -1, and only the first such line counts.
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
    // The anti-virus folder serves as both the scanner's folder and the bases folder.
    settings.setText("avpath", av);
    settings.setText("locbase", av);
  }
  // A stand-in for the console scanner that writes its report where /RP+ says.
  void installScanner(const std::string& reportText) {
    // The script looks at each argument and writes the report text to the path following /RP+. The
    // text is placed inside single quotes in the script.
    test::writeFile(av + "drwebwcl.exe", "#!/bin/sh\nfor arg; do case \"$arg\" in /RP+*) printf '%s' '" + reportText +
                                             "' > \"${arg#/RP+}\";; esac; done\n");
    // owner_all gives the script's owner execute permission, so the script can be run as the
    // scanner.
    fs::permissions(av + "drwebwcl.exe", fs::perms::owner_all);
  }
  // The services are built anew on each call from the current temp member, so a test that changes
  // temp counts into the new folder.
  RecordCount count() { return CountVirusRecords({ui, log, dialogs, translit, folders, temp}, settings); }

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
  // With the program folder unwritable, the count still succeeds, which shows that it writes
  // nothing there.
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
  const test::WithoutPermissionOverride asUser;
  EXPECT_EQ(count().records, 4242);
  EXPECT_THAT(logged(), Contains("Кол-во записей в базах равно 4242."));
  // The report file is gone once it has been read.
  EXPECT_FALSE(fs::exists(temp + "tmpweb.$$$"));
  // The status texts are checked in this exact order, each with its prefix.
  EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"0:Получение информации о записях", "1:Идет подсчет",
                                                     "0:Информация о записях получена", "1:Готово"}));
}

// The anti-virus and the private temporary folder may have any name: the scanner's path and
// the report path after /RP+ reach the scanner as they are.
TEST_F(RecordCountingTest, FoldersOfAnyNameGiveTheCount) {
  // With UseHideDet checked, the logged run line shows Hidden=1.
  settings.setChecked("UseHideDet", true);
  // Each awkward name gets its own anti-virus and temporary folders, and a scanner is installed
  // into each.
  for (const std::string& name : test::AwkwardNames) {
    av = dir / name + "/av/";
    temp = dir / name + "/tmp/";
    fs::create_directories(av);
    fs::create_directories(temp);
    settings.setText("avpath", av);
    installScanner("Total virus records: 4242\n");
    EXPECT_EQ(count().records, 4242) << name;
    EXPECT_FALSE(fs::exists(temp + "tmpweb.$$$")) << name;
  }
  // After the loop, av and temp still hold the last name's folders, so this looks for that run's
  // command line as joinCommandLine quotes it.
  EXPECT_THAT(logged(), Contains("RunAdnWait=\"" +
                                 platform::joinCommandLine({av + "drwebwcl.exe", "/LNG:", "/SS-", "/NM", "/TB-", "/TS-",
                                                            "/TM-", "/RP+" + temp + "tmpweb.$$$"}) +
                                 "\", Hidden=1, Title=Vexbase: Подсчет кол-ва записей."));
}

// A count that is missing says why. Only a scanner that ran writes to the log: a missing one
// is for the caller to say, once however often it counts.
TEST_F(RecordCountingTest, AMissingCountSaysWhy) {
  struct Case {
    const char* label;
    bool antivirusFolder;
    const char* report; // nullptr: no scanner
    RecordCount count;
    const char* lastLine; // nullptr: nothing logged
  };
  const std::vector<Case> cases = {
      {"no anti-virus folder", false, nullptr, {-1, RecordCountGap::NoScanner, ""}, nullptr},
      {"no scanner", true, nullptr, {-1, RecordCountGap::NoScanner, av + "drwebwcl.exe"}, nullptr},
      {"a report without the total", true, "a report\n", {-1, RecordCountGap::NoTotal, av + "drwebwcl.exe"},
       "Информация о базах не доступна."},
      {"counted", true, "Total virus records: 17\n", {17, RecordCountGap::None, av + "drwebwcl.exe"},
       "Кол-во записей в базах равно 17."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ui.clear();
    // The previous case's scanner is removed first, so a case without a report really has no
    // scanner.
    fs::remove(av + "drwebwcl.exe");
    if (c.report) installScanner(c.report);
    settings.setText("avpath", c.antivirusFolder ? av : "");
    const RecordCount counted = count();
    EXPECT_EQ(counted.records, c.count.records);
    EXPECT_EQ(counted.gap, c.count.gap);
    EXPECT_EQ(counted.scanner, c.count.scanner);
    const std::vector<std::string> lines = logged();
    if (c.lastLine) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), c.lastLine);
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

TEST_F(RecordCountingTest, AMissingScannerIsSaidWithItsPath) {
  // With a path, the message names the full scanner path. With an empty one, it says the folder is
  // not set and names only drwebwcl.exe.
  LogMissingScanner(log, {-1, RecordCountGap::NoScanner, av + "drwebwcl.exe"});
  LogMissingScanner(log, {-1, RecordCountGap::NoScanner, ""});
  EXPECT_EQ(loggedLines(),
            (std::vector<test::RecordingUiPort::LogLine>{
                {"Подсчет записей в базах недоступен: не найден консольный сканер " + av + "drwebwcl.exe.",
                 kind::Error, 3},
                {"Подсчет записей в базах недоступен: не указан каталог антивируса с консольным сканером drwebwcl.exe.",
                 kind::Error, 3}}));
}

// The counts before and after an update: a difference only from two counts, a missing
// scanner said once, and an unknown number of new records said as unknown, not as zero.
TEST_F(RecordCountingTest, UpdateCountsTellADifferenceOnlyFromTwoCounts) {
  const RecordCount noScanner{-1, RecordCountGap::NoScanner, "/av/drwebwcl.exe"};
  const RecordCount noTotal{-1, RecordCountGap::NoTotal, "/av/drwebwcl.exe"};
  const auto counted = [](std::int64_t records) { return RecordCount{records, RecordCountGap::None, "/av/drwebwcl.exe"}; };
  const std::string missing = "Подсчет записей в базах недоступен: не найден консольный сканер /av/drwebwcl.exe.";
  const std::string unknown = "Количество новых записей в вирусных базах неизвестно.";
  struct Case {
    const char* label;
    std::vector<RecordCount> counts; // what the counting step gives, in turn; none: no step
    std::optional<std::int64_t> difference;
    std::int64_t after;
    std::vector<std::string> lines;
  };
  // The difference is after minus before: 100 then 130 gives 30, and 130 then 100 gives -30. It is
  // present only when both counts succeeded. A missing scanner is logged once per pair. Once it
  // has been logged, logUnknownDifference adds nothing more, even when the update installed the
  // scanner and the count after it is known.
  const std::vector<Case> cases = {
      {"no scanner", {noScanner, noScanner}, std::nullopt, -1, {missing}},
      {"a scanner that gives no total", {noTotal, noTotal}, std::nullopt, -1, {unknown}},
      {"a scanner installed by the update", {noScanner, counted(130)}, std::nullopt, 130, {missing}},
      {"no new records", {counted(100), counted(100)}, 0, 100, {}},
      {"new records", {counted(100), counted(130)}, 30, 130, {}},
      {"fewer records", {counted(130), counted(100)}, -30, 100, {}},
      {"no counting step", {}, std::nullopt, -1, {unknown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ui.clear();
    std::size_t taken = 0;
    std::function<RecordCount()> step;
    // Each call of the step takes the next count in turn. With no counts the step stays an empty
    // std::function, and both counts are then -1 with the unknown line logged.
    if (!c.counts.empty()) step = [&] { return c.counts.at(taken++); };
    UpdateRecordCounts counts(log, step);
    counts.countBefore();
    counts.countAfter();
    EXPECT_EQ(counts.difference(), c.difference);
    EXPECT_EQ(counts.after(), c.after);
    // The unknown line is asked for only when no difference can be shown.
    if (!counts.difference()) counts.logUnknownDifference();
    EXPECT_EQ(logged(), c.lines);
  }
}

TEST_F(RecordCountingTest, LastUpdateIsTheTimeOfDrwtodayInUtc) {
  ShowLastUpdateInfo(log, settings);
  // The message names drwtoday.vdb while it is absent from the bases folder.
  EXPECT_EQ(logged().back(), "Информация о последнем обновлении не найдена (файл drwtoday.vdb отсутствует).");
  test::writeFile(av + "drwtoday.vdb", "today");
  utimbuf times{};
  times.modtime = 1797118200; // 2026-12-12 23:30:00 UTC
  times.actime = times.modtime;
  // utime sets the modification time that ShowLastUpdateInfo reads. The access time is set to the
  // same value.
  ASSERT_EQ(utime((av + "drwtoday.vdb").c_str(), &times), 0);
  ShowLastUpdateInfo(log, settings);
  // The time is shown in UTC as day-month-year with seconds.
  EXPECT_EQ(logged().back(), "Последнее обновление: 12-12-2026 23:30:00.");
}

} // namespace
} // namespace vex
