// What a mirror the user does not control may send: odd names, redirects, list line ends,
// a list without end, hostile targets.
#include "internet_update_fixture.h"

#include "support/posix_only.h"

#include "update/pending_replacements.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

// A list's names go into the requests encoded, so names that an address cannot hold as they
// are still arrive, and the other files too.
TEST_F(InternetUpdateTest, ListNamesThatAnAddressCannotHoldAreFetched) {
  const std::vector<std::string> names = test::namesThisSystemAllows(
      {"drwtoday (2).vdb", "drw#1.vdb", "drw%1.vdb", "drw?1.vdb", "drw&1.vdb", "drw+1.vdb", "drw'1.vdb", "drw50001.vdb"});
  std::vector<std::string> entries;
  for (const std::string& name : names) {
    publish(name, "content of " + name);
    entries.push_back("+" + name + ", " + hex(crcOf("content of " + name)));
  }
  writeList(entries);
  const auto mirror = startMirror();
  ASSERT_TRUE(runUpdate(mirror)) << ::testing::PrintToString(ui.logTexts());
  for (const std::string& name : names) EXPECT_EQ(test::readFile(bases + name), "content of " + name) << name;
}

TEST_F(InternetUpdateTest, ListLineEndsOfEveryKind) {
  publish("drw50001.vdb", "one");
  publish("drw50002.vdb", "two");
  const auto mirror = startMirror();
  for (const char* end : {"\r\n", "\n", "\r"}) {
    fs::remove_all(bases);
    fs::create_directories(bases);
    const std::string e = end;
    publish("drweb32.lst", "[DrWebUpdateList]" + e + "[433]" + e + "+drw50001.vdb, 0" + e + "+drw50002.vdb, 0" + e +
                               "[DrWebUpdateListEnd]" + e);
    EXPECT_TRUE(runUpdate(mirror)) << ::testing::PrintToString(ui.logTexts());
    EXPECT_EQ(test::readFile(bases + "drw50002.vdb"), "two") << ::testing::PrintToString(e);
  }
}

// Redirects are followed to http and https addresses, at most five in a row; the log names
// the final address without the credentials in it.
TEST_F(InternetUpdateTest, RedirectsAreFollowedWithinLimits) {
  fs::create_directories(www + "moved");
  publish("moved/drweb32.lst", "[DrWebUpdateList]\r\n[433]\r\n+drw50001.vdb, 0\r\n[DrWebUpdateListEnd]\r\n");
  publish("drw50001.vdb", "base");
  publish("moved/drw50002.vdb", "moved base");
  const auto mirror = startMirror();
  const std::string root = mirror.url("/");
  const std::string withLogin = "http://user:secret@" + root.substr(std::string("http://").size());
  struct Case {
    const char* name;
    std::string redirects; // lines of .redirects
    bool succeeds;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"301", "drweb32.lst 301 " + root + "moved/drweb32.lst\n", true,
       "Файл получен по новому адресу: " + root + "moved/drweb32.lst."},
      {"302, 307, 308 in a row",
       "drweb32.lst 302 /a\na 307 /b\nb 308 " + withLogin + "moved/drweb32.lst\n", true,
       "Файл получен по новому адресу: http://user:***@" + root.substr(std::string("http://").size()) +
           "moved/drweb32.lst."},
      {"five", "drweb32.lst 301 /a\na 301 /b\nb 301 /c\nc 301 /d\nd 301 /moved/drweb32.lst\n", true, ""},
      {"six", "drweb32.lst 301 /a\na 301 /b\nb 301 /c\nc 301 /d\nd 301 /e\ne 301 /moved/drweb32.lst\n", false,
       "Слишком много переадресаций (больше 5)"},
      {"a loop", "drweb32.lst 302 /a\na 302 /drweb32.lst\n", false, "Слишком много переадресаций (больше 5)"},
      {"to another kind of address", "drweb32.lst 301 ftp://127.0.0.1/drweb32.lst\n", false, "ftp"},
      {"a file", "drweb32.lst 301 /moved/drweb32.lst\ndrw50001.vdb 302 /moved/drw50002.vdb\n", true,
       "Файл получен по новому адресу: " + root + "moved/drw50002.vdb."},
  };
  for (const Case& c : cases) {
    ui.clear();
    fs::remove_all(bases);
    fs::create_directories(bases);
    test::writeFile(www + ".redirects", c.redirects);
    EXPECT_EQ(runUpdate(mirror), c.succeeds) << c.name << ::testing::PrintToString(ui.logTexts());
    if (!c.said.empty()) {
      EXPECT_TRUE(loggedPart(c.said)) << c.name << ::testing::PrintToString(ui.logTexts());
    }
    EXPECT_FALSE(loggedPart("secret")) << c.name;
  }
}

// A file fetched by its address lands in the anti-virus folder by its name; the name of one of
// the program's own files there is refused.
TEST_F(InternetUpdateTest, AnAdditionalFileNeverReplacesTheProgramsOwnFiles) {
  fs::create_directories(www + "extra");
  publish("extra/vexbase.ini", "[main]\nHOSTILE=1\n");
  publish("drw50001.vdb", "base");
  writeList({"+drw50001.vdb, 0"});
  test::writeFile(program + "vexbase.ini", "the user's settings");
  ownPaths = {program + "vexbase.ini"};
  const auto mirror = startMirror();
  settings.setChecked("downa", true);
  settings.setItems("other", {mirror.url("/extra/vexbase.ini")});
  EXPECT_FALSE(runUpdate(mirror));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "base");
  EXPECT_EQ(test::readFile(program + "vexbase.ini"), "the user's settings");
  EXPECT_TRUE(logged("Файл 'vexbase.ini' не будет установлен: путь установки '" + program +
                     "vexbase.ini' вне каталогов антивируса или занят файлом самой программы."));
}

// A server that sends without end cannot fill the disk or the memory: the list is cut off.
TEST_F(InternetUpdateTest, AListWithoutEndIsCutOff) {
  mark(".endless", "drweb32.lst");
  const auto mirror = startMirror();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(runUpdate(mirror));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_TRUE(loggedPart("Файл больше 67108864 байт: передача прервана"))
      << ::testing::PrintToString(ui.logTexts());
}

// A base that waited for the next start is replaced by a later update: the older copy must not
// come back at the start after.
TEST_F(InternetUpdateTest, ALaterInstallCancelsAnOlderWaitingCopy) {
  publish("drw50001.vdb", "older");
  writeList({"+drw50001.vdb, " + hex(crcOf("older"))});
  const auto mirror = startMirror();
  fs::create_directories(bases + "drw50001.vdb"); // cannot be replaced now
  settings.setChecked("autome", true);
  runUpdate(mirror);
  ASSERT_TRUE(test::exists(bases + "drw50001.ne$")) << ::testing::PrintToString(ui.logTexts());

  fs::remove(bases + "drw50001.vdb");
  publish("drw50001.vdb", "newer");
  writeList({"+drw50001.vdb, " + hex(crcOf("newer"))});
  ASSERT_TRUE(runUpdate(mirror));
  EXPECT_FALSE(test::exists(bases + "drw50001.ne$"));
  const EntryFolders folders = entryFoldersOf(settings, {program, system, dir.path() + "/config/"}, {});
  PendingReplacements(dir.path() + "/pending").applyAll(log, folders);
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "newer");
}

} // namespace
} // namespace vex
