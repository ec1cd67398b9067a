#include "antivirus/antivirus_location.h"

#include "support/scratch_dir.h"
#include "support/posix_only.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vex {
namespace {

constexpr const char* VersionsKey = "\\Software\\Doctor Web, Ltd.\\Dr.Web";

TEST(DetectAntivirusVersion, TheLastVersionKeyWithoutItsDots) {
  SKIP_ON_WINDOWS(vex::test::SystemRegistry);
  struct Case {
    std::vector<std::string> keys;
    const char* version;
  };
  const std::vector<Case> cases = {
      {{}, "433"},
      {{"4.32", "4.33"}, "433"},
      {{"4.33", "4.32"}, "433"},
      {{"4.32"}, "433"},
      {{"5.0"}, "50"},
      {{"4.44.1"}, "444"},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    platform::RegistryStore registry(dir.path());
    for (const std::string& key : c.keys)
      ASSERT_TRUE(registry.writeString(platform::Hive::LocalMachine, std::string(VersionsKey) + "\\" + key, "Path", "C:\\"));
    // A key beside the versions is not a version.
    registry.writeString(platform::Hive::LocalMachine, "\\Software\\Doctor Web, Ltd.\\Other\\9.98", "x", "y");
    EXPECT_EQ(DetectAntivirusVersion(registry), c.version) << ::testing::PrintToString(c.keys);
  }
  // A version key that holds only keys of its own still counts.
  test::ScratchDir dir;
  platform::RegistryStore registry(dir.path());
  registry.writeString(platform::Hive::LocalMachine, std::string(VersionsKey) + "\\4.33", "Path", "C:\\");
  registry.writeString(platform::Hive::LocalMachine, std::string(VersionsKey) + "\\4.44\\Plugins", "x", "y");
  EXPECT_EQ(registry.subkeys(platform::Hive::LocalMachine, VersionsKey), (std::vector<std::string>{"4.33", "4.44"}));
  EXPECT_EQ(DetectAntivirusVersion(registry), "444");
}

// The folder of a running resident monitor that holds the engine, in the order the programs
// run; the program's name counts in any letter case, and nothing else.
TEST(FindAntivirusFolder, TheRunningMonitorsFolder) {
  test::ScratchDir dir;
  for (const char* folder : {"drweb", "other", "empty"}) std::filesystem::create_directories(dir / folder);
  test::writeFile(dir / "drweb/drweb32.dll", "engine");
  test::writeFile(dir / "other/drweb32.dll", "engine");
  const struct {
    const char* what;
    std::vector<std::string> running;
    std::string found;
  } cases[] = {
      {"the NT monitor", {"/usr/bin/bash", dir / "drweb/SPIDERNT.EXE"}, dir / "drweb/"},
      {"the monitor, small letters", {dir / "drweb/spider.exe"}, dir / "drweb/"},
      {"the first of two", {dir / "other/Spider.exe", dir / "drweb/SPIDER.EXE"}, dir / "other/"},
      {"a monitor without the engine beside it", {dir / "empty/SPIDER.EXE"}, ""},
      {"names that only look like it", {dir / "drweb/SPIDER.EXE.bak", dir / "drweb/MYSPIDER.EXE"}, ""},
      {"no programs", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(findAntivirusFolderIn(c.running, "/home/user/.config/vexbase/"), c.found) << c.what;
}

} // namespace
} // namespace vex
