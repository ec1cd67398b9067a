#include "maintenance/rollback_store.h"

#include "settings/date_time_text.h"
#include "settings/tcfg.h"
#include "update/internet_update_fixture.h"

#include "support/engine_fixture.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

TEST(RollbackTime, LongDayNameThenDayMonthYearAndTime) {
  EXPECT_EQ(formatRollbackTime(encodeDateTime(2026, 12, 12, 23, 5, 9)), "суббота, 12-12-2026 23:05:09");
  EXPECT_EQ(formatRollbackTime(0), "суббота, 30-12-1899 00:00:00");
}

class RollbackStoreTest : public test::EngineFixture {
protected:
  RollbackStoreTest() {
    fs::create_directories(bases);
    fs::create_directories(program);
    test::writeFile(bases + "drw50001.vdb", "old base");
    test::writeFile(program + "drweb32.dll", "old module");
    test::writeFile(program + "README", "old readme");
  }
  RollbackServices services() { return {log, dialogs, folders, copier, store, dir / "pending"}; }
  // A store of one update that replaced three files.
  void keepThree() {
    RollbackStore s(services());
    ASSERT_TRUE(s.prepare(encodeDateTime(2026, 12, 12, 23, 5, 9)));
    s.save("drw50001.vdb", bases + "drw50001.vdb");
    s.save("drweb32.dll", program + "drweb32.dll");
    s.save("README", program + "README");
    s.save("drwnew.vdb", bases + "drwnew.vdb"); // new files are not recorded
    s.close();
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
  EXPECT_EQ(test::readFile(store + ".vdb/drw50001.vdb"), "old base");
  EXPECT_EQ(test::readFile(store + ".dll/drweb32.dll"), "old module");
  EXPECT_EQ(test::readFile(store + "README"), "old readme");
  EXPECT_THAT(logged(), Contains("Добавлена информация xroolback: drweb32.dll"));

  const RollbackStore s(services());
  EXPECT_TRUE(s.infoExists());
  EXPECT_EQ(s.timeStamp(), "суббота, 12-12-2026 23:05:09");
  test::writeFile(bases + "drw50001.vdb", "new base");
  test::writeFile(program + "drweb32.dll", "new module");
  ui.clear();
  EXPECT_TRUE(s.restore(false));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "old base");
  EXPECT_EQ(test::readFile(program + "drweb32.dll"), "old module");
  EXPECT_THAT(logged(), Contains("R-UvarOzev: Успешно восстановлен файл: '" + program + "drweb32.dll'."));
  EXPECT_EQ(logged().back(), "R-UvarOzev: восстановление успешно завершено.");
  // The store stays: the same state can be restored again.
  EXPECT_TRUE(s.infoExists());
}

TEST_F(RollbackStoreTest, NoStoreOrAnEmptyOneIsNoInformation) {
  const RollbackStore s(services());
  EXPECT_FALSE(s.infoExists());
  EXPECT_EQ(s.timeStamp(), "");
  EXPECT_FALSE(s.restore(false));
  EXPECT_THAT(logged(), Contains("R-UvarOzev: невозможно найти информацию для восстановления."));

  RollbackStore prepared(services());
  ASSERT_TRUE(prepared.prepare(localDateTimeNow()));
  prepared.close();
  EXPECT_FALSE(s.infoExists()) << "a store with the time stamp alone";
}

TEST_F(RollbackStoreTest, ANewStoreStartsEmpty) {
  keepThree();
  RollbackStore s(services());
  ASSERT_TRUE(s.prepare(localDateTimeNow()));
  s.save("drw50001.vdb", bases + "drw50001.vdb");
  s.close();
  EXPECT_FALSE(fs::exists(store + ".dll"));
  std::vector<std::string> names;
  TCFG(store + "x-config/rollcfg.vexbase").GetNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"drw50001.vdb", "time-stamp"}));
}

// A target that cannot be replaced now: the user may refuse to wait for the next start, and
// a staged copy that cannot be written either is an error.
TEST_F(RollbackStoreTest, ALockedTargetIsSkippedOrItsStagingFails) {
  keepThree();
  test::writeFile(program + "drweb32.dll", "new module");
  test::writeFile(program + "README", "new readme");
  test::WithoutPermissionOverride asUser;
  chmod(program.c_str(), 0555);
  const RollbackStore s(services());

  ui.scriptAnswer(answer::Cancel);
  EXPECT_FALSE(s.restore(false));
  EXPECT_THAT(logged(), Contains("Файл пропушен и не будет установлен: '" + program + "drweb32.dll'."));
  EXPECT_EQ(logged().back(), "R-UvarOzev: восстановление прошло с ошибками.");

  // Without asking: the staged copy is tried at once, and here it cannot be written either.
  ui.clear();
  EXPECT_FALSE(s.restore(true));
  EXPECT_TRUE(ui.questions().empty());
  EXPECT_THAT(logged(), Contains("Ошибка при копировании файла для последующей установки при перезагрузке: '" +
                                 program + "drweb32.dll'."));
  chmod(program.c_str(), 0755);
}

TEST_F(RollbackStoreTest, AStoreThatCannotBeWrittenIsRefused) {
  test::WithoutPermissionOverride asUser;
  fs::create_directories(dir / "locked");
  chmod((dir / "locked").c_str(), 0555);
  RollbackServices locked = services();
  locked.storeDir = dir / "locked/store/";
  RollbackStore s(locked);
  EXPECT_FALSE(s.prepare(localDateTimeNow()));
  chmod((dir / "locked").c_str(), 0755);
}

TEST_F(RollbackStoreTest, ClearRemovesTheStore) {
  keepThree();
  EXPECT_TRUE(RollbackStore(services()).clear());
  EXPECT_FALSE(fs::exists(store));
  EXPECT_FALSE(RollbackStore(services()).infoExists());
}

// The internet update keeps the file it replaces, and only that one.
TEST_F(InternetUpdateTest, RollbackKeepsWhatTheUpdateReplaced) {
  publish("drw50001.vdb", "fresh base");
  publish("drw50002.vdb", "brand new");
  writeList({"+drw50001.vdb, 0", "+drw50002.vdb, 0"});
  test::writeFile(bases + "drw50001.vdb", "old base");
  const auto mirror = startMirror();
  const std::string store = dir / "store/";
  const FileCopier copier(log, checksum, CopyOptions{});
  auto rollback = std::make_shared<RollbackStore>(RollbackServices{log, dialogs, folders, copier, store, dir / "pending"});
  hooks.rollbackPrepare = [rollback] { return rollback->prepare(localDateTimeNow()); };
  hooks.rollbackSave = [rollback](const std::string& name, const std::string& target) { rollback->save(name, target); };
  hooks.rollbackClose = [rollback] { rollback->close(); };
  settings.setChecked("xroll", true);
  ASSERT_TRUE(runUpdate(mirror));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "fresh base");
  EXPECT_EQ(test::readFile(store + ".vdb/drw50001.vdb"), "old base");
  EXPECT_FALSE(fs::exists(store + ".vdb/drw50002.vdb"));
  EXPECT_TRUE(RollbackStore({log, dialogs, folders, copier, store, ""}).restore(false));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "old base");
}

} // namespace
} // namespace vex
