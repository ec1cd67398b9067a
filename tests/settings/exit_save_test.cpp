/*
 * Tests saveSettingsAtExit with a SettingsFolder that keeps its choice of folder in a registry
 * store inside the scratch directory. Ticking "winini" during the run makes the save go to the
 * program folder, and the choice itself is recorded even when writing there fails.
 */
#include "settings/exit_save.h"
#include "settings/settings_file.h"

#include "settings_fixture.h"
#include "support/posix_only.h"

#include <filesystem>
#include <sys/stat.h>

namespace vex {
namespace {

namespace fs = std::filesystem;

class ExitSaveTest : public test::SettingsFixture {
protected:
  // The constructor body runs after the members below are set, so both folders exist before any
  // test writes or saves.
  ExitSaveTest() {
    fs::create_directories(programDir);
    fs::create_directories(winDir);
  }
  // The trailing slash lets file names be appended with plain string concatenation.
  std::string programDir = dir / "program/";
  std::string winDir = dir / "config/";
  platform::RegistryStore registry{dir / "registry"};
  SettingsFolder folder{registry, "ivan", programDir, winDir};
};

TEST_F(ExitSaveTest, ChoiceChangedDuringTheRunSavesIntoTheNewFolder) {
  // A file already in the config folder, which the save must leave unchanged.
  test::writeFile(winDir + SettingsFileName, "[main]\nmaxlog=5\n");
  settings.setChecked("winini", true);
  // An invalid _maxlog text must reach the file normalised, as maxlog=2097152, under the key name
  // "maxlog".
  settings.setText("_maxlog", "not a number");
  saveSettingsAtExit(settings, folder);

  EXPECT_EQ(folder.entrySettingsDir(), programDir) << "the choice is stored";
  const std::string saved = test::readFile(programDir + SettingsFileName);
  EXPECT_NE(saved.find("maxlog=2097152\n"), std::string::npos) << "normalised before saving";
  EXPECT_TRUE(test::exists(programDir + TimeServersFileName));
  EXPECT_EQ(test::readFile(winDir + SettingsFileName), "[main]\nmaxlog=5\n") << "the other folder stays";
}

// Removing write permission on the program folder makes the save throw SettingsError, yet
// entrySettingsDir already points to the program folder.
TEST_F(ExitSaveTest, UnwritableFolderRaisesAfterTheChoiceIsStored) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  settings.setChecked("winini", true);
  chmod(programDir.c_str(), 0555);
  test::WithoutPermissionOverride asUser;
  EXPECT_THROW(saveSettingsAtExit(settings, folder), SettingsError);
  EXPECT_EQ(folder.entrySettingsDir(), programDir);
}

} // namespace
} // namespace vex
