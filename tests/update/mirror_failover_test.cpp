// The update address may list several mirrors: a mirror that has not the list, or fails a
// file, hands over to the next, and the log names the mirror each file came from.
#include "internet_update_fixture.h"

#include <gmock/gmock.h>

namespace vex {
namespace {

using ::testing::Contains;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::Not;

class MirrorFailoverTest : public InternetUpdateTest {
protected:
  // The backup mirror's web root must exist before publishBoth writes into it.
  MirrorFailoverTest() { std::filesystem::create_directories(backupWww); }

  // Both mirrors publish the same list and bases unless told otherwise.
  void publishBoth(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> entries;
    for (const auto& [name, content] : files) {
      publish(name, content);
      test::writeFile(backupWww + name, content);
      // Each list entry is "+name, crc" with the CRC of the content in hex.
      entries.push_back("+" + name + ", " + hex(crcOf(content)));
    }
    writeList(entries);
    // The backup gets a byte-for-byte copy of the list written for the first mirror, so both
    // mirrors serve the same list.
    test::writeFile(backupWww + "drweb32.lst", test::readFile(www + "drweb32.lst"));
  }
  // The backup serves backupWww and logs its requests to a file of its own.
  test::LoopbackPeer startBackup() {
    return test::startPythonScript(std::string(VEXBASE_FIXTURES) + "/http/mirror_server.py",
                                   {backupWww, dir.path() + "/backup-requests"});
  }
  // Nothing is started on this port, so a connection to this address fails.
  std::string deadAddress() const { return "http://127.0.0.1:" + std::to_string(test::freeLoopbackPort()) + "/"; }

  std::string backupWww = dir.path() + "/backup-www/";
  const std::vector<std::pair<std::string, std::string>> files = {{"drw50001.vdb", "first base"},
                                                                  {"drw50002.vdb", "second base"}};
};

TEST_F(MirrorFailoverTest, TheNextMirrorStepsIn) {
  struct Case {
    const char* name;
    bool firstDead;
    const char* missingOnFirst;
    bool backupDead;
    bool updated;
    const char* reason;               // the headline that tells why a mirror failed
    std::vector<int> reasonKinds; // one per mirror that failed: an error only for the last
  };
  const Case cases[] = {
      {"first dead", true, nullptr, false, true, "Ошибка #", {kind::NoError}},
      {"first lacks a file", false, "drw50002.vdb", false, true,
       "файл 'drw50002.vdb' отсутствует на сервере (HTTP 404).", {kind::NoError}},
      {"both dead", true, nullptr, true, false, "Ошибка #", {kind::NoError, kind::Error}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    std::filesystem::remove_all(bases);
    std::filesystem::create_directories(bases);
    publishBoth(files);
    // The file is removed only from the first mirror's root while its list still names it. The
    // first mirror therefore answers 404 for that file and the backup has to supply it.
    if (c.missingOnFirst) std::filesystem::remove(www + c.missingOnFirst);
    const auto first = startMirror();
    const auto backup = startBackup();
    // Both servers run in every case. A dead case only swaps in an address where nothing listens.
    const std::string firstAddress = c.firstDead ? deadAddress() : first.url("/");
    const std::string backupAddress = c.backupDead ? deadAddress() : backup.url("/");

    // Mirrors are given as one address with ";" between them.
    EXPECT_EQ(runUpdateFrom(firstAddress + ";" + backupAddress), c.updated) << ::testing::PrintToString(ui.logTexts());
    EXPECT_TRUE(logged("Адрес обновления: " + firstAddress + "."));
    // The backup's address is announced only when the first mirror fails as a whole. A single
    // missing file hands over without that line.
    EXPECT_EQ(logged("Адрес обновления: " + backupAddress + "."), c.firstDead);
    std::vector<int> reasonKinds;
    // Collects the kind of every line that carries the case's reason. In "both dead" the first
    // failure is logged as NoError and only the last one as Error.
    for (const auto& line : ui.logLines())
      if (line.text.find(c.reason) != std::string::npos) reasonKinds.push_back(line.kind);
    EXPECT_EQ(reasonKinds, c.reasonKinds);
    if (c.updated) {
      EXPECT_THAT(ui.logLines(), Not(Contains(Field(&test::RecordingUiPort::LogLine::kind, kind::Error))))
          << "a run that a further mirror saved logs no error";
    }
    if (!c.updated) {
      EXPECT_FALSE(test::exists(bases + "drw50001.vdb"));
      continue;
    }
    for (const auto& [name, content] : files) {
      EXPECT_EQ(test::readFile(bases + name), content) << name;
      // When the first mirror is dead, every file comes from the backup. Otherwise only the file
      // missing on the first mirror does.
      const bool fromBackup = c.firstDead || (c.missingOnFirst && name == c.missingOnFirst);
      EXPECT_TRUE(logged("Файл '" + name + "' получен с зеркала " + (fromBackup ? backupAddress : firstAddress) + "."))
          << name;
    }
    // The handover line appears exactly when a file was missing on the first mirror.
    EXPECT_EQ(loggedPart("не получен с зеркала " + firstAddress + ", пробуем зеркало " + backupAddress), c.missingOnFirst != nullptr);
  }
}

// One address keeps the log as it always was.
TEST_F(MirrorFailoverTest, OneMirrorNamesNoMirrors) {
  publishBoth(files);
  const auto first = startMirror();
  ASSERT_TRUE(runUpdate(first));
  // With one address, no log line mentions mirrors at all.
  EXPECT_FALSE(loggedPart("зеркал"));
}

} // namespace
} // namespace vex
