/*
 * Tests RegistryStore, which keeps registry-style values in one INI file per hive inside a folder.
 * Each key becomes a section without its leading backslash, and each value a name=value line. Keys
 * and value names match in any letter case, and numbers are stored as decimal text. A new store on
 * the same folder reads what an earlier one wrote. Writing creates missing folders at 0700 and
 * files at 0600, and removal reports Removed, Missing or Failed.
 */
#include "platform/registry_store.h"

#include "platform/paths.h"
#include "platform/test_env.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vex::platform {
namespace {

using test::ScratchDir;

constexpr std::string_view Key = "\\SOFTWARE\\Tarnwell\\Vexbase";

TEST(RegistryStore, StringsRoundTrip) {
  ScratchDir dir;
  RegistryStore store(dir.path());
  // Blanks at the ends, quotes, semicolons, equals signs, brackets and non-ASCII letters must all
  // come back unchanged.
  const std::string values[] = {
      "plain", "", "with blanks inside", "  padded  ", "\"quoted\"", "\"", "Базы; a=b [x]",
  };
  for (const std::string& value : values) {
    ASSERT_TRUE(store.writeString(Hive::CurrentUser, Key, "Value", value)) << value;
    EXPECT_EQ(store.readString(Hive::CurrentUser, Key, "Value"), value) << value;
    // A second store on the same folder must read the value too, so it has reached the file and
    // not just memory.
    EXPECT_EQ(RegistryStore(dir.path()).readString(Hive::CurrentUser, Key, "Value"), value);
  }
}

TEST(RegistryStore, NumbersRoundTrip) {
  ScratchDir dir;
  // A folder given with a trailing slash must behave like one without.
  RegistryStore store(dir.path() + "/");
  // 4294967295 is the largest uint32 and must survive both as a number and as text.
  for (const std::uint32_t value : {0u, 1u, 16555u, 4294967295u}) {
    ASSERT_TRUE(store.writeNumber(Hive::LocalMachine, Key, "Port", value));
    EXPECT_EQ(store.readNumber(Hive::LocalMachine, Key, "Port"), value);
    EXPECT_EQ(store.readString(Hive::LocalMachine, Key, "Port"), std::to_string(value));
  }
}

TEST(RegistryStore, KeysAndNamesIgnoreLetterCase) {
  ScratchDir dir;
  RegistryStore store(dir.path());
  ASSERT_TRUE(store.writeString(Hive::CurrentUser, Key, "InstallPath", "/opt/vexbase"));
  // The leading backslash is optional and a trailing one is ignored; every form must reach the
  // same section.
  const std::string_view keys[] = {
      "\\SOFTWARE\\Tarnwell\\Vexbase",
      "SOFTWARE\\Tarnwell\\Vexbase",
      "\\software\\tarnwell\\vexbase",
      "SOFTWARE\\TARNWELL\\VEXBASE\\",
  };
  for (const std::string_view key : keys) {
    EXPECT_EQ(store.readString(Hive::CurrentUser, key, "installpath"), "/opt/vexbase") << key;
    EXPECT_EQ(store.readString(Hive::CurrentUser, key, "INSTALLPATH"), "/opt/vexbase") << key;
  }
  // Writing through a differently cased key and name replaces the stored value instead of adding a
  // second one.
  ASSERT_TRUE(store.writeString(Hive::CurrentUser, "software\\tarnwell\\vexbase", "INSTALLPATH",
                                "/usr/local"));
  EXPECT_EQ(store.readString(Hive::CurrentUser, Key, "InstallPath"), "/usr/local");
}

TEST(RegistryStore, MissingAndNonNumericValues) {
  ScratchDir dir;
  RegistryStore store(dir.path());
  EXPECT_EQ(store.readString(Hive::CurrentUser, Key, "Anything"), std::nullopt);
  EXPECT_EQ(store.readNumber(Hive::CurrentUser, Key, "Anything"), std::nullopt);
  const struct {
    std::string stored;
    std::optional<std::uint32_t> number;
  } cases[] = {
      {"12", 12u},           {"abc", std::nullopt}, {"", std::nullopt},
      {"-1", std::nullopt},  {"1.5", std::nullopt}, {"4294967296", std::nullopt},
      {"12 34", std::nullopt},
  };
  // readNumber accepts only whole unsigned decimal text in uint32 range: "4294967296" is one past
  // the maximum. Signs, fractions, inner blanks and empty text give nothing.
  for (const auto& c : cases) {
    ASSERT_TRUE(store.writeString(Hive::CurrentUser, Key, "Value", c.stored));
    EXPECT_EQ(store.readNumber(Hive::CurrentUser, Key, "Value"), c.number) << c.stored;
  }
  EXPECT_EQ(store.readString(Hive::CurrentUser, "\\SOFTWARE\\Other", "Value"), std::nullopt);
  EXPECT_EQ(store.readString(Hive::CurrentUser, Key, "Other"), std::nullopt);
}

TEST(RegistryStore, HivesAreKeptApart) {
  ScratchDir dir;
  RegistryStore store(dir.path());
  ASSERT_TRUE(store.writeString(Hive::CurrentUser, Key, "Who", "user"));
  EXPECT_EQ(store.readString(Hive::LocalMachine, Key, "Who"), std::nullopt);
  ASSERT_TRUE(store.writeString(Hive::LocalMachine, Key, "Who", "machine"));
  EXPECT_EQ(store.readString(Hive::CurrentUser, Key, "Who"), "user");
  EXPECT_EQ(store.readString(Hive::LocalMachine, Key, "Who"), "machine");
  // Each hive has its own file named after the full hive name.
  EXPECT_TRUE(test::exists(dir / "HKEY_CURRENT_USER.ini"));
  EXPECT_TRUE(test::exists(dir / "HKEY_LOCAL_MACHINE.ini"));
}

TEST(RegistryStore, CreatesPrivateFoldersAndFiles) {
  ScratchDir dir;
  const std::string folder = dir / "deep/er/registry";
  RegistryStore store(folder);
  ASSERT_TRUE(store.writeNumber(Hive::CurrentUser, Key, "Runs", 3));
  struct stat st {};
  // Every missing folder on the way is made private, not just the last one.
  for (const std::string& made : {dir / "deep", dir / "deep/er", folder}) {
    ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
  }
  ASSERT_EQ(stat((folder + "/HKEY_CURRENT_USER.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // The section name is the key without its leading backslash.
  EXPECT_EQ(test::readFile(folder + "/HKEY_CURRENT_USER.ini"),
            "[SOFTWARE\\Tarnwell\\Vexbase]\nRuns=3\n");
}

TEST(RegistryStore, RemovesAValueAndTellsAMissingOne) {
  ScratchDir dir;
  RegistryStore store(dir.path());
  // Removing a value that was never written reports Missing, not Failed.
  EXPECT_EQ(store.removeValue(Hive::CurrentUser, RunKey, "vexbase"), RegistryStore::Removal::Missing);
  ASSERT_TRUE(store.writeString(Hive::CurrentUser, RunKey, "vexbase", "\"/opt/vexbase\" -tray"));
  ASSERT_TRUE(store.writeString(Hive::CurrentUser, RunKey, "other", "x"));
  // The key and name are given in other letter case and still find the value; the other value in
  // the section stays.
  EXPECT_EQ(store.removeValue(Hive::CurrentUser, "software\\microsoft\\windows\\currentversion\\run", "VEXBASE"),
            RegistryStore::Removal::Removed);
  EXPECT_EQ(store.readString(Hive::CurrentUser, RunKey, "vexbase"), std::nullopt);
  EXPECT_EQ(store.readString(Hive::CurrentUser, RunKey, "other"), "x");
  EXPECT_EQ(store.removeValue(Hive::CurrentUser, RunKey, "vexbase"), RegistryStore::Removal::Missing);
}

TEST(RegistryStore, RemovalFailsWhenTheFileCannotBeWritten) {
  ScratchDir dir;
  RegistryStore store(dir.path());
  ASSERT_TRUE(store.writeString(Hive::CurrentUser, Key, "Value", "x"));
  // With the folder at 0500 removal must report Failed, and the value must still be readable
  // afterwards.
  ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
  {
    // As root, the folder's mode would not stop the removal.
    test::WithoutPermissionOverride asOrdinaryUser;
    EXPECT_EQ(store.removeValue(Hive::CurrentUser, Key, "Value"), RegistryStore::Removal::Failed);
  }
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  EXPECT_EQ(store.readString(Hive::CurrentUser, Key, "Value"), "x");
}

TEST(RegistryStore, WriteFailsWhenTheFolderCannotBeMade) {
  ScratchDir dir;
  test::writeFile(dir / "file", "not a folder");
  // A regular file stands where a folder is needed, so the folder cannot be made and the first
  // write fails.
  RegistryStore store(dir / "file/registry");
  EXPECT_FALSE(store.writeString(Hive::CurrentUser, Key, "Value", "x"));
}

TEST(RegistryStore, DefaultFolderIsInTheSettingsFolder) {
  test::ScopedEnv config("XDG_CONFIG_HOME", "/tmp/vexbase-config");
  // The registry folder is registry/ inside winDir, so it follows XDG_CONFIG_HOME.
  EXPECT_EQ(defaultRegistryFolder(), winDir() + "registry/");
  EXPECT_EQ(defaultRegistryFolder(), "/tmp/vexbase-config/vexbase/registry/");
}

} // namespace
} // namespace vex::platform
