/*
 * Tests FolderRoutines' file deletion, recursive folder removal and folder preparation, comparing
 * the exact text, kind and level of each log line. Cases that rely on permission bits or symbolic
 * links make folders read-only or create links, and they are skipped on Windows.
 */
#include "files/folder_routines.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"
#include "platform/paths.h"

#include <filesystem>
#include <sys/stat.h>

namespace vex {
namespace {

namespace fs = std::filesystem;
using Line = test::RecordingUiPort::LogLine;

class FolderRoutinesTest : public test::EngineFixture {
protected:
  FolderRoutines folders{log};
};

TEST_F(FolderRoutinesTest, DeleteFileLogged) {
  const std::string file = dir / "old.vdb";
  // A file that is already gone counts as deleted and gets a level 1 notice.
  EXPECT_TRUE(folders.DeleteFileLogged(file));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{
      {"Файл не будет удален, т.к. он уже не существует \"" + file + "\".", kind::NoError, 1}}));

  ui.clear();
  test::writeFile(file, "x");
  // A read-only file is still removed; the attribute does not stop the deletion.
  chmod(file.c_str(), 0444);
  EXPECT_TRUE(folders.DeleteFileLogged(file));
  EXPECT_FALSE(test::exists(file));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{
      {"Файл подготовлен для удаления \"" + file + "\".", kind::NoError, 0},
      {"Файл успешно удален \"" + file + "\".", kind::NoError, 0}}));
}

TEST_F(FolderRoutinesTest, DeleteFileLoggedInAFolderThatForbidsIt) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string folder = dir / "ro";
  fs::create_directory(folder);
  const std::string file = folder + "/drw.vdb";
  test::writeFile(file, "x");
  // A read-only folder blocks unlinking the file inside it, so the call fails and the file stays.
  chmod(folder.c_str(), 0555);
  test::WithoutPermissionOverride asUser;
  EXPECT_FALSE(folders.DeleteFileLogged(file));
  EXPECT_TRUE(test::exists(file));
  EXPECT_EQ(loggedLines().back(), (Line{"Невозможно удалить файл \"" + file + "\".", kind::Error, 3}));
}

TEST_F(FolderRoutinesTest, DeleteFileLoggedRemovesALinkNotItsTarget) {
  SKIP_ON_WINDOWS(vex::test::NoSymbolicLinks);
  const std::string kept = dir / "kept.txt";
  test::writeFile(kept, "keep me");
  fs::create_symlink(kept, dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_TRUE(folders.DeleteFileLogged(dir / "link"));
  // A dangling link must be removable too, so removal can't depend on the link's target existing.
  EXPECT_TRUE(folders.DeleteFileLogged(dir / "dangling"));
  EXPECT_FALSE(test::exists(dir / "link"));
  EXPECT_FALSE(test::exists(dir / "dangling"));
  EXPECT_EQ(test::readFile(kept), "keep me");
}

TEST_F(FolderRoutinesTest, TarnKillDirOnAMissingFolderSucceeds) {
  const std::string folder = dir / "never";
  // A missing folder counts as removed, and the message names it without the trailing delimiter.
  EXPECT_TRUE(folders.TarnKillDir(folder + "/"));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{
      {"TarnKillDir: Каталог " + folder + " успешно удален.", kind::NoError, 1}}));
}

TEST_F(FolderRoutinesTest, TarnKillDirRemovesATreeWithReadOnlyEntriesButNotWhatLinksPointTo) {
  SKIP_ON_WINDOWS(vex::test::NoSymbolicLinks);
  const std::string outside = dir / "outside";
  fs::create_directories(outside);
  test::writeFile(outside + "/precious.vdb", "bases");

  const std::string root = dir / "catalog";
  fs::create_directories(root + "/sub/deeper");
  test::writeFile(root + "/a.vdb", "a");
  test::writeFile(root + "/sub/b.vdb", "b");
  test::writeFile(root + "/sub/deeper/c.vdb", "c");
  chmod((root + "/sub/b.vdb").c_str(), 0444);
  // The link points outside the tree. Deleting must remove the link itself and leave precious.vdb
  // unchanged.
  fs::create_directory_symlink(outside, root + "/sub/link-out");
  // Folders are made read-only only after they are filled, deepest first, so the tree can still be
  // built. TarnKillDir must remove it anyway.
  chmod((root + "/sub/deeper").c_str(), 0555);
  chmod((root + "/sub").c_str(), 0555);

  test::WithoutPermissionOverride asUser;
  EXPECT_TRUE(folders.TarnKillDir(root));
  EXPECT_FALSE(test::exists(root));
  EXPECT_EQ(test::readFile(outside + "/precious.vdb"), "bases");
  EXPECT_EQ(logged().back(), "TarnKillDir: Каталог " + root + " успешно удален.");
}

TEST_F(FolderRoutinesTest, TarnKillDirReportsAFolderThatResists) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string parent = dir / "parent";
  const std::string folder = parent + "/stuck";
  fs::create_directories(folder);
  test::writeFile(folder + "/x.vdb", "x");
  // The read-only parent keeps stuck from being unlinked, so the call fails. This failure is
  // marked as an error but logged at level 1.
  chmod(parent.c_str(), 0555);
  test::WithoutPermissionOverride asUser;
  EXPECT_FALSE(folders.TarnKillDir(folder));
  EXPECT_EQ(loggedLines().back(),
            (Line{"TarnKillDir: Каталог " + folder + " не может быть удален .", kind::Error, 1}));
}

TEST_F(FolderRoutinesTest, PrepareFolderFindsOrCreatesAndProvesWriting) {
  struct Case {
    const char* name;
    std::string given;
    std::string firstLine;
  } cases[] = {
      {"existing, with trailing delimiter", dir.path() + "/", "Каталог успешно найден: " + dir.path() + "."},
      {"missing with parents", dir / "a/b/c", "Каталог успешно создан: " + (dir / "a/b/c") + "."},
  };
  for (const auto& c : cases) {
    ui.clear();
    EXPECT_TRUE(folders.PrepareFolder(c.given)) << c.name;
    // The trailing delimiter is stripped from the given path to predict the probe file's full
    // name.
    const std::string folder = c.given.ends_with("/") ? c.given.substr(0, c.given.size() - 1) : c.given;
    // The probe is written and then deleted, giving four log lines in all, and it must not be left
    // behind.
    const std::string probe = folder + platform::PathDelimiter + "vexbasetmp.$$$";
    EXPECT_EQ(logged(), (std::vector<std::string>{
        c.firstLine, "Файл подготовлен для удаления \"" + probe + "\".",
        "Файл успешно удален \"" + probe + "\".", "Запись возможна: " + probe + "."})) << c.name;
    EXPECT_FALSE(test::exists(probe));
  }
}

TEST_F(FolderRoutinesTest, PrepareFolderOnAReadOnlyFolder) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string folder = dir / "ro";
  fs::create_directory(folder);
  chmod(folder.c_str(), 0555);
  test::WithoutPermissionOverride asUser;
  EXPECT_FALSE(folders.PrepareFolder(folder));
  // The folder is found but the probe can't be written, so no deletion lines appear.
  EXPECT_EQ(loggedLines(), (std::vector<Line>{
      {"Каталог успешно найден: " + folder + ".", kind::NoError, 0},
      {"Запись невозможна: " + folder + "/vexbasetmp.$$$.", kind::Error, 3}}));
}

TEST_F(FolderRoutinesTest, PrepareFolderThatCannotBeCreated) {
  test::writeFile(dir / "file", "not a folder");
  // A folder can't be created under a regular file, so creation fails before any probe is written.
  const std::string folder = dir / "file/sub";
  EXPECT_FALSE(folders.PrepareFolder(folder));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{{"Невозможно создать каталог: " + folder + ".", kind::Error, 3}}));
}

} // namespace
} // namespace vex
