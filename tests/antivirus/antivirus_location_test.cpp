#include "antivirus/antivirus_location.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

constexpr const char* VersionsKey = "\\Software\\Doctor Web, Ltd.\\Dr.Web";

TEST(DetectAntivirusVersion, TheLastVersionKeyWithoutItsDots) {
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

} // namespace
} // namespace vex
