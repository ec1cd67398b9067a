#include "antivirus/signature_test.h"

#include "platform/launcher.h"
#include "files/crc32.h"

#include "support/scratch_dir.h"

#include <gmock/gmock.h>

namespace vex {
namespace {

TEST(SignatureTest, TheFileHoldsTheSixtyEightCharactersAndIsReplaced) {
  test::ScratchDir dir;
  const std::string path = dir / SignatureTestFileName;
  test::writeFile(path, "something longer than the test file, which must not stay behind it............");
  ASSERT_TRUE(writeSignatureTestFile(path));
  const std::string content = test::readFile(path);
  EXPECT_EQ(content.size(), 68u);
  EXPECT_EQ(crc32Of(content.data(), content.size()), 0x6851CF3Cu) << "the published test file";
  EXPECT_FALSE(writeSignatureTestFile(dir / "missing/" + SignatureTestFileName));
}

TEST(SignatureTest, TheScannerGetsThePathsAsSingleArguments) {
  const std::string command = scannerCommandFor("/opt/dr web", false, "/opt/vex base/not_a_virus_eicar.com");
  EXPECT_EQ(platform::splitCommandLine(command),
            (std::vector<std::string>{"/opt/dr web/drweb32w.exe", "/NM", "/TB-", "/TM-", "/TS-", "/SS-", "/NR",
                                      "/opt/vex base/not_a_virus_eicar.com"}));
  EXPECT_EQ(platform::splitCommandLine(scannerCommandFor("/opt/drweb/", true, "/f")),
            (std::vector<std::string>{"/opt/drweb/drwebwcl.exe", "/NM", "/TB-", "/TM-", "/TS-", "/SS-", "/NR", "/WA", "/f"}));
}

} // namespace
} // namespace vex
