/*
 * Tests the functions that turn control states into the values the rest of the program uses: copy
 * options, log file settings, log filters, and the LoadContext built at start-up, which asks the
 * system and the registry.
 */
#include "settings/load_context.h"
#include "settings/startup_values.h"

#include "settings_fixture.h"
#include "support/posix_only.h"

namespace vex {
namespace {

class StartupValuesTest : public test::SettingsFixture {};

TEST_F(StartupValuesTest, CopyOptions) {
  settings.setChecked("altcopy", true);
  settings.setChecked("paracopy", true);
  // The buffer text counts kilobytes: 128 gives 128 × 1024 = 131072 bytes, and unreadable text
  // gives the default 64, that is 65536 bytes.
  settings.setText("copybuf", "128");
  const CopyOptions options = copyOptionsOf(settings);
  EXPECT_TRUE(options.altCopy);
  EXPECT_TRUE(options.paranoid);
  EXPECT_EQ(options.bufferSize, 131072u);
  settings.setText("copybuf", "lots");
  EXPECT_EQ(copyOptionsOf(settings).bufferSize, 65536u);
}

TEST_F(StartupValuesTest, LogFileSettings) {
  settings.setChecked("_uselog", true);
  settings.setText("logpath", "/var/log/vexbase.log");
  settings.setText("_maxlog", "1000");
  settings.setChecked("_rewr", true);
  const LogFileSettings log = logFileSettingsOf(settings);
  EXPECT_TRUE(log.active);
  EXPECT_EQ(log.path, "/var/log/vexbase.log");
  EXPECT_EQ(log.maxSize, 1000);
  EXPECT_TRUE(log.rewrite);
  // The maximum size is taken as given, 1000 stays 1000, while empty text gives the default
  // 2097152.
  settings.setText("_maxlog", "");
  EXPECT_EQ(logFileSettingsOf(settings).maxSize, 2097152);
}

TEST_F(StartupValuesTest, LogFiltersFollowTheBoxesOfEachKind) {
  settings.setItemIndex("loglevel", 3);
  settings.setItemIndex("filelevel", 1);
  settings.setChecked("fmisc", true);
  settings.setChecked("flerr", true);
  const LogFilters filters = logFiltersOf(settings);
  EXPECT_EQ(filters.windowLevel, 3);
  EXPECT_EQ(filters.fileLevel, 1);
  // A misc message at level 4 is kept from the window and an error at 4 from the file. An error at
  // 0 reaches the window and a no-error message at 1 reaches the file.
  EXPECT_FALSE(filters.showsInWindow(kind::Misc, 4));
  EXPECT_TRUE(filters.showsInWindow(kind::Error, 0));
  EXPECT_FALSE(filters.writesToFile(kind::Error, 4));
  EXPECT_TRUE(filters.writesToFile(kind::NoError, 1));
}

TEST_F(StartupValuesTest, StartupContextAsksTheSystem) {
  SKIP_ON_WINDOWS(vex::test::PosixPaths);
  platform::RegistryStore registry(dir / "registry");
  // The folders get a trailing slash. systemUserAgent reads the registry on every call, so a value
  // written after the context was built is returned; without it the built-in agent is used.
  const LoadContext ctx = startupLoadContext("/cfg", "/opt/vexbase", "ivan", registry);
  EXPECT_EQ(ctx.settingsDir, "/cfg/");
  EXPECT_EQ(ctx.dataDir, "/opt/vexbase/");
  EXPECT_EQ(ctx.detectAntivirusVersion(), "433");
  EXPECT_EQ(ctx.systemUserAgent(), "Mozilla/5.0 (compatible; Vexbase 6 Final)");
  registry.writeString(platform::Hive::CurrentUser,
                       "\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", "User Agent",
                       "Custom/1.0");
  EXPECT_EQ(ctx.systemUserAgent(), "Custom/1.0");
}

} // namespace
} // namespace vex
