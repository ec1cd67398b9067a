/*
 * Checks the rollback store, which keeps copies of the installed files that an update replaces,
 * together with the update's time stamp, and later copies them back. A store is opened with
 * prepare, given each file about to be replaced through save, and settled by close with the names
 * actually installed. An update that ends up keeping nothing leaves the previous store in place.
 * Copies sit in folders named by extension, and a configuration file under x-config lists the kept
 * names and a time stamp. The last tests tie a store to a real internet update through the update
 * hooks.
 */
#include "maintenance/rollback_store.h"

#include "settings/date_time_text.h"
#include "settings/tcfg.h"
#include "update/internet_update_fixture.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

TEST(RollbackTime, LongDayNameThenDayMonthYearAndTime) {
  // The full day name comes first, then the date in day-month-year order and the time.
  EXPECT_EQ(formatRollbackTime(encodeDateTime(2026, 12, 12, 23, 5, 9)), "суббота, 12-12-2026 23:05:09");
  // A date-time value of 0 formats as 30 December 1899 at midnight.
  EXPECT_EQ(formatRollbackTime(0), "суббота, 30-12-1899 00:00:00");
}

class RollbackStoreTest : public test::EngineFixture {
protected:
  RollbackStoreTest() {
    fs::create_directories(bases);
    fs::create_directories(program);
    fs::create_directories(dir / "download");
    test::writeFile(bases + "drw50001.vdb", "old base");
    test::writeFile(program + "drweb32.dll", "old module");
    test::writeFile(program + "README", "old readme");
  }
  RollbackServices services() { return {log, dialogs, folders, copier, store, dir / "pending"}; }
  // A downloaded file about to replace an installed one.
  std::string download(const std::string& name, const std::string& content) {
    const std::string path = dir / ("download/" + name);
    test::writeFile(path, content);
    return path;
  }
  // A store of one update that replaced three files.
  void keepThree() {
    RollbackStore s(services());
    // An ASSERT in this void helper only leaves the helper, so the calling test goes on.
    ASSERT_TRUE(s.prepare(encodeDateTime(2026, 12, 12, 23, 5, 9)));
    s.save("drw50001.vdb", download("drw50001.vdb", "new base"), bases + "drw50001.vdb");
    s.save("drweb32.dll", download("drweb32.dll", "new module"), program + "drweb32.dll");
    s.save("README", download("README", "new readme"), program + "README");
    // New files are not recorded.
    s.save("drwnew.vdb", download("drwnew.vdb", "new"), bases + "drwnew.vdb");
    // close is given all four names as installed, the new file among them.
    s.close({"drw50001.vdb", "drweb32.dll", "README", "drwnew.vdb"});
  }
  // The folders beside the store ("download" and the anti-virus folders aside).
  std::vector<std::string> foldersBeside() const {
    // Each entry of the scratch folder whose name begins with "store" is listed, so a second store
    // left beside the real one shows up.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("store")) names.push_back(entry.path().filename().string());
    return names;
  }
  std::vector<std::string> storedNames() {
    std::vector<std::string> names;
    // The listed names include a "time-stamp" entry beside the kept file names.
    TCFG(store + "x-config/rollcfg.vexbase").GetNames(names);
    return names;
  }

  std::string bases = dir / "bases/";
  std::string program = dir / "program/";
  std::string store = dir / "store/";
  FileChecksum checksum{log, dialogs};
  FolderRoutines folders{log};
  FileCopier copier{log, checksum, CopyOptions{}};
};

TEST_F(RollbackStoreTest, KeepsCopiesByExtensionAndRestoresThem) {
  keepThree();
  // The old content is kept, not the download. Files with an extension are copied into a folder
  // named after it, while README, which has none, sits at the store's root.
  EXPECT_EQ(test::readFile(store + ".vdb/drw50001.vdb"), "old base");
  EXPECT_EQ(test::readFile(store + ".dll/drweb32.dll"), "old module");
  EXPECT_EQ(test::readFile(store + "README"), "old readme");
  EXPECT_THAT(logged(), Contains("Добавлена информация xroolback: drweb32.dll"));

  // A new store object reads the kept information back from the store folder.
  const RollbackStore s(services());
  EXPECT_TRUE(s.infoExists());
  EXPECT_EQ(s.timeStamp(), "суббота, 12-12-2026 23:05:09");
  // Only two of the three files are changed, and README keeps its old content.
  test::writeFile(bases + "drw50001.vdb", "new base");
  test::writeFile(program + "drweb32.dll", "new module");
  ui.clear();
  EXPECT_TRUE(s.restore(false));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "old base");
  EXPECT_EQ(test::readFile(program + "drweb32.dll"), "old module");
  EXPECT_THAT(logged(), Contains("R-UvarOzev: Успешно восстановлен файл: '" + program + "drweb32.dll'."));
  // Each restored file gets its own line, and the last line gives the outcome.
  EXPECT_EQ(logged().back(), "R-UvarOzev: восстановление успешно завершено.");
  // The store stays: the same state can be restored again.
  EXPECT_TRUE(s.infoExists());
}

TEST_F(RollbackStoreTest, NoStoreOrAnEmptyOneIsNoInformation) {
  const RollbackStore s(services());
  EXPECT_FALSE(s.infoExists());
  EXPECT_EQ(s.timeStamp(), "");
  // With nothing kept, restore fails and logs that no information was found.
  EXPECT_FALSE(s.restore(false));
  EXPECT_THAT(logged(), Contains("R-UvarOzev: невозможно найти информацию для восстановления."));

  RollbackStore prepared(services());
  ASSERT_TRUE(prepared.prepare(localDateTimeNow()));
  // Closed with no installed names, this store holds only a time stamp.
  prepared.close({});
  // A store holding only a time stamp still counts as no information.
  EXPECT_FALSE(s.infoExists()) << "a store with the time stamp alone";
}

TEST_F(RollbackStoreTest, ANewStoreStartsEmpty) {
  keepThree();
  RollbackStore s(services());
  // A second update that replaces only drw50001.vdb.
  ASSERT_TRUE(s.prepare(localDateTimeNow()));
  s.save("drw50001.vdb", download("drw50001.vdb", "newer base"), bases + "drw50001.vdb");
  s.close({"drw50001.vdb"});
  // The earlier update's .dll copy is gone, so the new store does not merge with the old one.
  EXPECT_FALSE(fs::exists(store + ".dll"));
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"drw50001.vdb", "time-stamp"}));
  EXPECT_EQ(foldersBeside(), std::vector<std::string>{"store"}) << "the update's store took the old one's place";
}

// The way back from the last update that changed something survives the updates after it
// that change nothing: a failed download, files identical to the installed ones, a copy
// that failed.
TEST_F(RollbackStoreTest, AnUpdateThatReplacesNothingKeepsThePreviousStore) {
  struct Case {
    const char* name;
    std::function<void(RollbackStore&)> update;
  };
  // Each case is an update that keeps nothing: close with no names, a download identical to the
  // installed file, and a file saved but then left out of close's installed names.
  const std::vector<Case> cases = {
      {"nothing downloaded", [](RollbackStore& s) { s.close({}); }},
      {"the same content",
       [this](RollbackStore& s) {
         s.save("drw50001.vdb", download("drw50001.vdb", "old base"), bases + "drw50001.vdb");
         s.close({"drw50001.vdb"});
       }},
      {"kept, then not installed",
       [this](RollbackStore& s) {
         s.save("drw50001.vdb", download("drw50001.vdb", "newer base"), bases + "drw50001.vdb");
         s.close({});
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh store holding keepThree's three files.
    fs::remove_all(store);
    keepThree();
    RollbackStore s(services());
    ASSERT_TRUE(s.prepare(localDateTimeNow()));
    c.update(s);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"drw50001.vdb", "drweb32.dll", "README", "time-stamp"}))
        << c.name;
    // The time stamp is still the earlier update's, not this update's localDateTimeNow.
    EXPECT_EQ(RollbackStore(services()).timeStamp(), "суббота, 12-12-2026 23:05:09") << c.name;
    EXPECT_EQ(test::readFile(store + ".vdb/drw50001.vdb"), "old base") << c.name;
    EXPECT_EQ(foldersBeside(), std::vector<std::string>{"store"}) << c.name;
  }
}

// Saved twice in one update, a name would hold the file the update itself installed.
TEST_F(RollbackStoreTest, ANameIsKeptOnceInAnUpdate) {
  RollbackStore s(services());
  ASSERT_TRUE(s.prepare(localDateTimeNow()));
  s.save("drw50001.vdb", download("drw50001.vdb", "first download"), bases + "drw50001.vdb");
  // The update installs the first download before it saves the same name again.
  test::writeFile(bases + "drw50001.vdb", "first download");
  s.save("drw50001.vdb", download("drw50001.vdb", "second download"), bases + "drw50001.vdb");
  s.close({"drw50001.vdb"});
  // Had the second save been kept, the store would hold "first download".
  EXPECT_EQ(test::readFile(store + ".vdb/drw50001.vdb"), "old base");
}

// A target that cannot be replaced now: the user may refuse to wait for the next start, and
// a staged copy that cannot be written either is an error.
TEST_F(RollbackStoreTest, ALockedTargetIsSkippedOrItsStagingFails) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  keepThree();
  // Both program files now differ from their kept copies, so both need restoring.
  test::writeFile(program + "drweb32.dll", "new module");
  test::writeFile(program + "README", "new readme");
  test::WithoutPermissionOverride asUser;
  // The program folder is made read-only, and restoring into it fails.
  chmod(program.c_str(), 0555);
  const RollbackStore s(services());

  // The scripted Cancel answers the question asked for the locked file, and the file is skipped.
  ui.scriptAnswer(answer::Cancel);
  EXPECT_FALSE(s.restore(false));
  EXPECT_THAT(logged(), Contains("Файл пропушен и не будет установлен: '" + program + "drweb32.dll'."));
  EXPECT_EQ(logged().back(), "R-UvarOzev: восстановление прошло с ошибками.");

  // Without asking: the staged copy is tried at once, and here it cannot be written either.
  ui.clear();
  // With true no question is asked, and the copy staged for installation at the next start is
  // tried at once.
  EXPECT_FALSE(s.restore(true));
  EXPECT_TRUE(ui.questions().empty());
  EXPECT_THAT(logged(), Contains("Ошибка при копировании файла для последующей установки при перезагрузке: '" +
                                 program + "drweb32.dll'."));
  // This runs after EXPECT checks only, which do not return early, so the folder always gets its
  // permissions back.
  chmod(program.c_str(), 0755);
}

TEST_F(RollbackStoreTest, AStoreThatCannotBeWrittenIsRefused) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  test::WithoutPermissionOverride asUser;
  fs::create_directories(dir / "locked");
  chmod((dir / "locked").c_str(), 0555);
  RollbackServices locked = services();
  // The store folder would have to be created inside a read-only folder.
  locked.storeDir = dir / "locked/store/";
  RollbackStore s(locked);
  EXPECT_FALSE(s.prepare(localDateTimeNow()));
  chmod((dir / "locked").c_str(), 0755);
}

TEST_F(RollbackStoreTest, ClearRemovesTheStore) {
  keepThree();
  // clear reports success and removes the whole store folder.
  EXPECT_TRUE(RollbackStore(services()).clear());
  EXPECT_FALSE(fs::exists(store));
  EXPECT_FALSE(RollbackStore(services()).infoExists());
}

// Internet updates with R-UvarOzev on, against a real mirror: a Linux peer, which a Windows
// test cannot start.
#ifndef _WIN32
class RollbackUpdateTest : public InternetUpdateTest {
protected:
  // The three hooks route the update's prepare, save and close calls to whatever store rollback
  // holds at the time. xroll turns keeping on.
  RollbackUpdateTest() {
    hooks.rollbackPrepare = [this] { return rollback->prepare(localDateTimeNow()); };
    hooks.rollbackSave = [this](const std::string& name, const std::string& source, const std::string& target) {
      rollback->save(name, source, target);
    };
    hooks.rollbackClose = [this](const std::vector<std::string>& installed) { rollback->close(installed); };
    settings.setChecked("xroll", true);
  }
  RollbackServices services() { return {log, dialogs, folders, copier, store, dir / "pending"}; }

  std::string store = dir / "store/";
  const FileCopier copier{log, checksum, CopyOptions{}};
  // Members are initialised in declaration order, and rollback is declared after store and copier,
  // which services() reads.
  std::unique_ptr<RollbackStore> rollback = std::make_unique<RollbackStore>(services());
};

// The internet update keeps the file it replaces, and only that one.
TEST_F(RollbackUpdateTest, KeepsWhatTheUpdateReplaced) {
  publish("drw50001.vdb", "fresh base");
  publish("drw50002.vdb", "brand new");
  // Each list line names a file with a leading "+".
  writeList({"+drw50001.vdb, 0", "+drw50002.vdb, 0"});
  test::writeFile(bases + "drw50001.vdb", "old base");
  const auto mirror = startMirror();
  ASSERT_TRUE(runUpdate(mirror));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "fresh base");
  EXPECT_EQ(test::readFile(store + ".vdb/drw50001.vdb"), "old base");
  // drw50002.vdb had no installed file to replace, so nothing of it is kept.
  EXPECT_FALSE(fs::exists(store + ".vdb/drw50002.vdb"));
  // A store object opened after the update restores the kept base over the downloaded one.
  EXPECT_TRUE(RollbackStore(services()).restore(false));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "old base");
}

// A later update whose only download fails replaces nothing, so the way back stays.
TEST_F(RollbackUpdateTest, AFailedLaterUpdateKeepsTheStore) {
  publish("drw50001.vdb", "fresh base");
  writeList({"+drw50001.vdb, 0"});
  test::writeFile(bases + "drw50001.vdb", "old base");
  const auto mirror = startMirror();
  ASSERT_TRUE(runUpdate(mirror));

  // The mirror lacks drw50009.vdb, and the second update fails.
  writeList({"+drw50001.vdb, 0", "+drw50009.vdb, 0"}); // drw50009.vdb is not on the mirror
  // A fresh store object for the second update, which the hooks reach through rollback.
  rollback = std::make_unique<RollbackStore>(services());
  EXPECT_FALSE(runUpdate(mirror));
  // The store still holds the first update's copy, because the failed update kept nothing.
  EXPECT_EQ(test::readFile(store + ".vdb/drw50001.vdb"), "old base");
  EXPECT_TRUE(RollbackStore(services()).infoExists());
}
#endif

} // namespace
} // namespace vex
