/*
 * Tests SettingsFolder, which decides whether settings live in the program folder or in a
 * per-system folder. A per-user choice stored in the registry wins without any message. With no
 * choice, decideStoreLocal prefers the shared folder and creates it. When that folder cannot be
 * written, it falls back to the program folder and shows exactly one warning.
 */
#include "settings/settings_folder.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <filesystem>
#include <sys/stat.h>

namespace vex {
namespace {

class SettingsFolderTest : public test::EngineFixture {
protected:
  SettingsFolderTest() { std::filesystem::create_directories(programDir); }

  std::string programDir = dir / "program/";
  std::string winDir = dir / "config/vexbase/";
  platform::RegistryStore registry{dir / "registry"};
  FolderRoutines folders{log};
  // The folder object keys its registry value by the user name given here.
  SettingsFolder folder{registry, "ivan", programDir, winDir};
};

TEST_F(SettingsFolderTest, StoredChoiceWins) {
  for (bool local : {true, false}) {
    ASSERT_TRUE(folder.storeChoice(local));
    EXPECT_EQ(folder.decideStoreLocal(folders, dialogs), local);
    EXPECT_EQ(folder.entrySettingsDir(), local ? programDir : winDir);
  }
  // The value is named by the user name followed by StoreLocal; the last loop pass stored false,
  // so it reads 0.
  EXPECT_EQ(registry.readNumber(platform::Hive::CurrentUser, "\\SOFTWARE\\Tarnwell\\Vexbase", "ivanStoreLocal"), 0u);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(SettingsFolderTest, WithoutAChoiceTheSharedFolderIsUsedWhenWritable) {
  SKIP_ON_WINDOWS(vex::test::SystemRegistry);
  EXPECT_FALSE(folder.decideStoreLocal(folders, dialogs));
  EXPECT_TRUE(std::filesystem::is_directory(winDir)) << "prepared for the settings";
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(folder.entrySettingsDir(), winDir);
}

TEST_F(SettingsFolderTest, UnwritableSharedFolderMovesTheSettingsWithOneWarning) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  std::filesystem::create_directories(winDir);
  chmod(winDir.c_str(), 0555);
  test::WithoutPermissionOverride asUser;
  EXPECT_TRUE(folder.decideStoreLocal(folders, dialogs));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].kind, InfoKind::Warning);
  EXPECT_EQ(ui.messages()[0].text, "Программа определила, что доступ к системной папке запрещен, "
                                   "настройки будут храниться в локальной папке.");
  EXPECT_EQ(folder.settingsDir(true), programDir);
}

TEST_F(SettingsFolderTest, ChoiceIsPerUser) {
  folder.storeChoice(true);
  // A choice stored under one user name does not apply to another, which still gets the shared
  // folder.
  SettingsFolder other{registry, "olga", programDir, winDir};
  EXPECT_EQ(other.entrySettingsDir(), winDir);
}

} // namespace
} // namespace vex
