/*
 * Tests writing the signature test file and building the scanner command that checks it.
 * writeSignatureTestFile must replace a longer existing file completely and must fail when the
 * target folder does not exist. scannerCommandFor puts the scanner program first, the fixed
 * switches next and the file path last. The fixture test starts that command under each awkward
 * folder name to confirm the path arrives as a single argument.
 */
#include "antivirus/signature_test.h"

#include "files/crc32.h"
#include "platform/paths.h"
#include "platform/program_start.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"
#include "support/recording_program.h"

#include <gmock/gmock.h>

namespace vex {
namespace {

TEST(SignatureTest, TheFileHoldsTheSixtyEightCharactersAndIsReplaced) {
  test::ScratchDir dir;
  const std::string path = dir / SignatureTestFileName;
  // The old content is longer than 68 bytes, so a write that overwrote only the start without
  // truncating would leave a tail and fail the size check.
  test::writeFile(path, "something longer than the test file, which must not stay behind it............");
  ASSERT_TRUE(writeSignatureTestFile(path));
  const std::string content = test::readFile(path);
  EXPECT_EQ(content.size(), 68u);
  EXPECT_EQ(crc32Of(content.data(), content.size()), 0x6851CF3Cu) << "the published test file";
  EXPECT_FALSE(writeSignatureTestFile(dir / "missing/" + SignatureTestFileName));
}

TEST(SignatureTest, TheScannerGetsThePathsAsSingleArguments) {
  EXPECT_EQ(scannerCommandFor("/opt/dr web", false, "/opt/vex base/not_a_virus_eicar.com"),
            (std::vector<std::string>{std::string("/opt/dr web") + platform::PathDelimiter + "drweb32w.exe", "/NM", "/TB-", "/TM-", "/TS-", "/SS-", "/NR",
                                      "/opt/vex base/not_a_virus_eicar.com"}));
  // A folder given with a trailing slash is joined without a second delimiter. The console flag
  // adds /WA just before the file path.
  EXPECT_EQ(scannerCommandFor("/opt/drweb/", true, "/f"),
            (std::vector<std::string>{"/opt/drweb/drwebwcl.exe", "/NM", "/TB-", "/TM-", "/TS-", "/SS-", "/NR", "/WA", "/f"}));
}

class SignatureStartTest : public test::EngineFixture {};

TEST_F(SignatureStartTest, TheStartedScannerGetsTheTestFileWhateverTheFolders) {
  for (const std::string& name : test::namesThisSystemAllows(test::AwkwardNames)) {
    const std::string file = dir / name + "/program/" + SignatureTestFileName;
    test::writeRecordingProgram(dir / name + "/av/drwebwcl.exe");
    const std::vector<std::string> command = scannerCommandFor(dir / name + "/av", true, file);
    StartProgram(log, command, ShowNormal);
    EXPECT_EQ(test::awaitRecordedArguments(dir / name + "/av/drwebwcl.exe"), command) << name;
    EXPECT_EQ(command.back(), file);
  }
}

} // namespace
} // namespace vex
