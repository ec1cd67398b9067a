#include "update/update_list.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <algorithm>
#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using Line = test::RecordingUiPort::LogLine;
using Lines = std::vector<std::string>;

TEST(UpdateListParse, ReadsSectionsAndLinesAsAnIniFile) {
  struct Case {
    const char* text;
    Lines names;
    const char* section;
    Lines lines;
  } cases[] = {
      {"[433]\r\n+a.vdb, 1\r\n+b.vdb, 2\r\n", {"433"}, "433", {"+a.vdb, 1", "+b.vdb, 2"}},
      {"[433]\n+a.vdb, 1\n", {"433"}, "433", {"+a.vdb, 1"}},
      {"  [ 433 ]  \n\t +a.vdb, 1 \t\n", {"433"}, "433", {"+a.vdb, 1"}},
      {"[433]\n; +a.vdb, 1\n\n   \n+b.vdb, 2\n", {"433"}, "433", {"+b.vdb, 2"}},
      {"[433]\n+key  =  value = more\n", {"433"}, "433", {"+key=value = more"}},
      {"[433]\n=drw.vdb ,  0\n", {"433"}, "433", {"=drw.vdb ,  0"}},
      {"+stray.vdb, 1\nstray\n[433]\n+a.vdb, 1\n", {"433"}, "433", {"+a.vdb, 1"}},
      {"[433] trailing\n+a.vdb, 1\n", {}, "433", {}},
      {"[DrWebUpdateList]\n[Beta]\n+a.vdb, 1\n[DrWebUpdateListEnd]\n",
       {"DrWebUpdateList", "Beta", "DrWebUpdateListEnd"}, "bEtA", {"+a.vdb, 1"}},
      {"[433]\n+a.vdb, 1\n[432]\n", {"433", "432"}, "432", {}},
      {"[433]\n+a.vdb, 1\n", {"433"}, "434", {}},
      {"", {}, "", {}},
  };
  for (const auto& c : cases) {
    const UpdateList list = UpdateList::parse(c.text);
    EXPECT_EQ(list.sectionNames(), c.names) << c.text;
    EXPECT_EQ(list.lines(c.section), c.lines) << c.text;
  }
}

const char* const ThreeVersions = "[DrWebUpdateList]\r\n"
                                  "[432]\r\n+a432.vdb, 1\r\n"
                                  "[433]\r\n+a433.vdb, 2\r\n"
                                  "[beta]\r\n+beta.vdb, 3\r\n"
                                  "[DrWebUpdateListEnd]\r\n";

const Line RemovedOpening{"Удалена служебная секция списка. [DrWebUpdateList]", kind::NoError, 1};
const Line RemovedClosing{"Удалена служебная секция списка. [DrWebUpdateListEnd]", kind::NoError, 1};
const Line FoundSections{"Найденые секции: ", kind::NoError, 0};
const Line SingleSection{"В файле всего одна секция, которая и будет использоваться. :)", kind::NoError, 1};
const Line FormatError{"Ошибка в формате drweb32.lst!", kind::Error, 3};

Line section(int index, const std::string& name) {
  return {std::to_string(index) + ": [" + name + "]", kind::NoError, 0};
}
Line automatic(const std::string& version) {
  return {"Автоматически определена последняя версия: '" + version + "'.", kind::NoError, 1};
}
Line byUser(const std::string& version) {
  return {"Версия установлена пользователем: '" + version + "'.", kind::NoError, 1};
}
Line noData(const std::string& version) {
  return {"Данных по версии '" + version + "' не найдено. Проверьте версию.", kind::Error, 3};
}

class UpdateListChoice : public test::EngineFixture {};

TEST_F(UpdateListChoice, PicksTheSectionAndLogsEachStep) {
  struct Case {
    const char* text;
    std::optional<std::string> over;
    const char* version;
    Lines lines;
    bool failed;
    std::vector<Line> log;
  } cases[] = {
      {ThreeVersions, std::nullopt, "433", {"+a433.vdb, 2"}, false,
       {RemovedOpening, RemovedClosing, FoundSections, section(0, "432"), section(1, "433"),
        section(2, "beta"), automatic("433")}},
      {ThreeVersions, "432", "432", {"+a432.vdb, 1"}, false,
       {RemovedOpening, RemovedClosing, FoundSections, section(0, "432"), section(1, "433"),
        section(2, "beta"), byUser("432")}},
      {ThreeVersions, "BETA", "BETA", {"+beta.vdb, 3"}, false,
       {RemovedOpening, RemovedClosing, FoundSections, section(0, "432"), section(1, "433"),
        section(2, "beta"), byUser("BETA")}},
      {ThreeVersions, "500", "500", {}, true,
       {RemovedOpening, RemovedClosing, FoundSections, section(0, "432"), section(1, "433"),
        section(2, "beta"), byUser("500"), noData("500")}},
      {"[DrWebUpdateList]\n[beta]\n+beta.vdb, 3\n[DrWebUpdateListEnd]\n", std::nullopt, "beta",
       {"+beta.vdb, 3"}, false,
       {RemovedOpening, RemovedClosing, FoundSections, section(0, "beta"), SingleSection, automatic("beta")}},
      {"[DrWebUpdateList]\n[beta]\n+b.vdb, 3\n[gamma]\n+g.vdb, 4\n[DrWebUpdateListEnd]\n", std::nullopt, "-1",
       {}, true,
       {RemovedOpening, RemovedClosing, FoundSections, section(0, "beta"), section(1, "gamma"),
        automatic("-1"), noData("-1")}},
      // Sorted without regard to case; a name with a blank or a sign is no number.
      {"[Beta]\n+b.vdb, 1\n[433]\n+a.vdb, 2\n[alpha]\n+c.vdb, 3\n[1000 ]\n[-999]\n[5 0]\n", std::nullopt, "1000",
       {}, true,
       {FoundSections, section(0, "-999"), section(1, "1000"), section(2, "433"), section(3, "5 0"),
        section(4, "alpha"), section(5, "Beta"), automatic("1000"), noData("1000")}},
      // The choice is the number itself, without its leading zeros.
      {"[0434]\n+a.vdb, 1\n[433]\n+b.vdb, 2\n", std::nullopt, "434", {}, true,
       {FoundSections, section(0, "0434"), section(1, "433"), automatic("434"), noData("434")}},
      {"[433]\n[432]\n+a.vdb, 1\n", std::nullopt, "433", {}, true,
       {FoundSections, section(0, "432"), section(1, "433"), automatic("433"), noData("433")}},
      {"[drwebupdatelist]\n[DRWEBUPDATELISTEND]\n", std::nullopt, "", {}, true,
       {RemovedOpening, RemovedClosing, FormatError, automatic(""), noData("")}},
      {"[DrWebUpdateList]\n[DrWebUpdateListEnd]\n", "433", "433", {}, true,
       {RemovedOpening, RemovedClosing, FormatError, byUser("433"), noData("433")}},
      {"<html><head><title>404 Not Found</title></head>\n<body>[no list here]</body></html>\n", std::nullopt, "",
       {}, true, {FormatError, automatic(""), noData("")}},
  };
  for (const auto& c : cases) {
    ui.clear();
    const VersionChoice choice = chooseVersion(UpdateList::parse(c.text), c.over, log);
    EXPECT_EQ(choice.version, c.version) << c.text;
    EXPECT_EQ(choice.lines, c.lines) << c.text;
    EXPECT_EQ(choice.failed, c.failed) << c.text;
    EXPECT_EQ(loggedLines(), c.log) << c.text;
  }
}

class UpdateListEntry : public test::EngineFixture {
protected:
  EntryResult read(std::string_view line) {
    return readEntry(line, InstallGuard(folders), log, [](const std::string&) { return std::string(); });
  }

  EntryFolders folders{"/srv/drweb/bases/",
                       "/srv/drweb/",
                       {"/opt/vexbase/", "/home/u/.local/share/vexbase/system", "/home/u/.config/vexbase"},
                       {"/srv/drweb/vexbase.ini", "/srv/drweb/data"}};
};

Line otherOs(const std::string& name) {
  return {"Файл '" + name + "' не будет получен, так как предназначен для другой ОС.", kind::Event, 1};
}
Line refused(const std::string& name, const std::string& path) {
  return {"Файл '" + name + "' не будет получен: путь установки '" + path + "' вне каталогов антивируса.",
          kind::Error, 3};
}
Line ownFile(const std::string& name, const std::string& path) {
  return {"Файл '" + name + "' не будет получен: путь установки '" + path + "' занят файлом самой программы.",
          kind::Error, 3};
}
Line badCrc(const std::string& text) {
  return {"Ошибка преобразования записи '$" + text + "' в число.", kind::Error, 3};
}

TEST_F(UpdateListEntry, ReadsNamePathAndCrc) {
  SKIP_ON_WINDOWS(vex::test::PosixPaths);
  const std::string sys = "/home/u/.local/share/vexbase/system";
  const std::string longName = std::string(247, 'a') + ".dll";
  struct Case {
    std::string line;
    EntryOutcome outcome;
    std::string name, path;
    std::uint32_t crc;
    bool fullPath;
    std::vector<Line> log;
  } cases[] = {
      {"+drw50001.vdb, 1A2B3C4D", EntryOutcome::Entry, "drw50001.vdb", "/srv/drweb/bases/drw50001.vdb",
       0x1A2B3C4D, false, {}},
      {"=drw50001.vdb, 1A2B3C4D", EntryOutcome::Entry, "drw50001.vdb", "/srv/drweb/bases/drw50001.vdb",
       0x1A2B3C4D, false, {}},
      {"+DRW50002.VDB,ffffffff", EntryOutcome::Entry, "DRW50002.VDB", "/srv/drweb/bases/DRW50002.VDB",
       0xFFFFFFFF, false, {}},
      {"+  drweb32.dll  ,  0  ", EntryOutcome::Entry, "drweb32.dll", "/srv/drweb/drweb32.dll", 0, false, {}},
      {"+drweb32.vdx, 00000000000000001234", EntryOutcome::Entry, "drweb32.vdx", "/srv/drweb/drweb32.vdx",
       0x1234, false, {}},
      {"+drweb32.key, 123456789ABCDEF0", EntryOutcome::Entry, "drweb32.key", "/srv/drweb/drweb32.key",
       0x9ABCDEF0, false, {}},
      {"+<wnt>%SYSDIR%\\drivers\\x.sys, 1A2B3C4D", EntryOutcome::Entry, "x.sys", sys + "/drivers/x.sys",
       0x1A2B3C4D, true, {}},
      {"=<wnt>%SYSDIR%\\drivers\\x.sys, 1A2B3C4D", EntryOutcome::Entry, "x.sys", sys + "/drivers/x.sys",
       0x1A2B3C4D, true, {}},
      {"+<WNT>%sysdir%\\x.sys, 1", EntryOutcome::Entry, "x.sys", sys + "/x.sys", 1, true, {}},
      {"+<w95>%SYSDIR%\\drivers\\x.vxd, 1A2B3C4D", EntryOutcome::OtherOs, "x.vxd", "", 0, false,
       {otherOs("x.vxd")}},
      {"=<w95>drweb32.dll, XYZ", EntryOutcome::OtherOs, "drweb32.dll", "", 0, false, {otherOs("drweb32.dll")}},
      {"+drweb32.dll, XYZ", EntryOutcome::Entry, "drweb32.dll", "/srv/drweb/drweb32.dll", 0, false,
       {badCrc("XYZ")}},
      {"+drweb32.dll", EntryOutcome::Entry, "drweb32.dll", "/srv/drweb/drweb32.dll", 0, false, {badCrc("")}},
      {"+drweb32.dll, ", EntryOutcome::Entry, "drweb32.dll", "/srv/drweb/drweb32.dll", 0, false, {badCrc("")}},
      {"+drweb32.dll, 1A2B, 7", EntryOutcome::Entry, "drweb32.dll", "/srv/drweb/drweb32.dll", 0, false,
       {badCrc("1A2B, 7")}},
      {"+drweb32.dll, 0x1A2B", EntryOutcome::Entry, "drweb32.dll", "/srv/drweb/drweb32.dll", 0, false,
       {badCrc("0x1A2B")}},
      {"+drweb32.dll, -1", EntryOutcome::Entry, "drweb32.dll", "/srv/drweb/drweb32.dll", 0, false,
       {badCrc("-1")}},
      {"+drweb32.dll, 123456789ABCDEF01", EntryOutcome::Entry, "drweb32.dll", "/srv/drweb/drweb32.dll", 0,
       false, {badCrc("123456789ABCDEF01")}},
      // Only 255 characters after the prefix count: the CRC is cut to "1A".
      {"+" + longName + ", 1A2B3C4D", EntryOutcome::Entry, longName, "/srv/drweb/" + longName, 0x1A, false, {}},
      {"+/srv/drweb/bases/sub/drw.vdb, 2", EntryOutcome::Entry, "drw.vdb", "/srv/drweb/bases/sub/drw.vdb", 2,
       true, {}},
      // The program's folder and the settings folder are no place for an update's files.
      {"+%VEXBASEPATH%tools\\x.exe, 3", EntryOutcome::Refused, "x.exe", "/opt/vexbase/tools/x.exe", 0, true,
       {refused("x.exe", "/opt/vexbase/tools/x.exe")}},
      {"+%WINDIR%\\.\\pending-replacements.vexbase, 4", EntryOutcome::Refused, "pending-replacements.vexbase",
       "/home/u/.config/vexbase/./pending-replacements.vexbase", 0, true,
       {refused("pending-replacements.vexbase", "/home/u/.config/vexbase/./pending-replacements.vexbase")}},
      {"+vexbase.ini, 4", EntryOutcome::Refused, "vexbase.ini", "/srv/drweb/vexbase.ini", 0, false,
       {ownFile("vexbase.ini", "/srv/drweb/vexbase.ini")}},
      {"+/srv/drweb/data/sub/x.dsfx, 4", EntryOutcome::Refused, "x.dsfx", "/srv/drweb/data/sub/x.dsfx", 0, true,
       {ownFile("x.dsfx", "/srv/drweb/data/sub/x.dsfx")}},
      {"+x\x01y.dll, 4", EntryOutcome::Refused, "x\x01y.dll", "/srv/drweb/x\x01y.dll", 0, false,
       {refused("x\x01y.dll", "/srv/drweb/x\x01y.dll")}},
      // A folder with a control character in its name, or a NUL that would cut the path short
      // where the system reads it (here: at the system folder itself).
      {"+%SYSDIR%\\sub\x01_dir\\x.sys, 1", EntryOutcome::Refused, "x.sys", sys + "/sub\x01_dir/x.sys", 0, true,
       {refused("x.sys", sys + "/sub\x01_dir/x.sys")}},
      {std::string("+%SYSDIR%\0\\..x.sys, 1", 20), EntryOutcome::Refused, "..x.sys",
       sys + std::string("\0/..x.sys", 9), 0, true, {refused("..x.sys", sys + std::string("\0/..x.sys", 9))}},
      {"+..\\evil.dll, 1", EntryOutcome::Refused, "evil.dll", "../evil.dll", 0, true,
       {refused("evil.dll", "../evil.dll")}},
      {"+.., 1", EntryOutcome::Refused, "..", "/srv/drweb/..", 0, false, {refused("..", "/srv/drweb/..")}},
      {"+%SYSDIR%\\..\\..\\evil.so, 1", EntryOutcome::Refused, "evil.so", sys + "/../../evil.so", 0, true,
       {refused("evil.so", sys + "/../../evil.so")}},
      {"+/srv/drweb/bases/../../../etc/passwd, 1", EntryOutcome::Refused, "passwd",
       "/srv/drweb/bases/../../../etc/passwd", 0, true,
       {refused("passwd", "/srv/drweb/bases/../../../etc/passwd")}},
      {"+/etc/cron.d/evil, 1", EntryOutcome::Refused, "evil", "/etc/cron.d/evil", 0, true,
       {refused("evil", "/etc/cron.d/evil")}},
      {"+/srv/drweb2/evil.dll, 1", EntryOutcome::Refused, "evil.dll", "/srv/drweb2/evil.dll", 0, true,
       {refused("evil.dll", "/srv/drweb2/evil.dll")}},
      {"+/opt/vexbase2/evil.dll, 1", EntryOutcome::Refused, "evil.dll", "/opt/vexbase2/evil.dll", 0, true,
       {refused("evil.dll", "/opt/vexbase2/evil.dll")}},
      {"+/home/u/.local/share/vexbase/system2/evil.so, 1", EntryOutcome::Refused, "evil.so",
       sys + "2/evil.so", 0, true, {refused("evil.so", sys + "2/evil.so")}},
      {"+/srv//drweb/./bases//x.vdb, 6", EntryOutcome::Entry, "x.vdb", "/srv//drweb/./bases//x.vdb", 6, true,
       {}},
      {"+c:\\windows\\evil.dll, 1", EntryOutcome::Refused, "evil.dll", "c:/windows/evil.dll", 0, true,
       {refused("evil.dll", "c:/windows/evil.dll")}},
      // An unknown variable is empty, which leaves the root folder.
      {"+%UNKNOWN%\\evil.dll, 1", EntryOutcome::Refused, "evil.dll", "/evil.dll", 0, true,
       {refused("evil.dll", "/evil.dll")}},
      // The folder itself is no file inside it.
      {"+%SYSDIR%\\, 1", EntryOutcome::Refused, "", sys + "/", 0, true, {refused("", sys + "/")}},
      {"+ , 1", EntryOutcome::Refused, "", "/srv/drweb/", 0, false, {refused("", "/srv/drweb/")}},
      {"drweb32.dll, 1A2B3C4D", EntryOutcome::NotAnEntry, "", "", 0, false, {}},
      {"-drweb32.dll, 1A2B3C4D", EntryOutcome::NotAnEntry, "", "", 0, false, {}},
      {"<wnt>x.sys, 1", EntryOutcome::NotAnEntry, "", "", 0, false, {}},
      {"", EntryOutcome::NotAnEntry, "", "", 0, false, {}},
  };
  for (const auto& c : cases) {
    ui.clear();
    const EntryResult result = read(c.line);
    EXPECT_EQ(result.outcome, c.outcome) << c.line;
    EXPECT_EQ(result.entry.name, c.name) << c.line;
    EXPECT_EQ(result.entry.path, c.path) << c.line;
    EXPECT_EQ(result.entry.crc, c.crc) << c.line;
    EXPECT_EQ(result.entry.fullPath, c.fullPath) << c.line;
    EXPECT_EQ(loggedLines(), c.log) << c.line;
  }
}

TEST_F(UpdateListEntry, VariablesComeFromTheEnvironmentFirst) {
  SKIP_ON_WINDOWS(vex::test::PosixPaths);
  const auto environment = [](const std::string& name) {
    return name == "SYSDIR" ? std::string("/srv/drweb/bases") : std::string();
  };
  const EntryResult result = readEntry("+%SYSDIR%\\x.vdb, 5", InstallGuard(folders), log, environment);
  EXPECT_EQ(result.outcome, EntryOutcome::Entry);
  EXPECT_EQ(result.entry.path, "/srv/drweb/bases/x.vdb");
}

TEST_F(UpdateListEntry, AnUnknownFolderAdmitsNothing) {
  folders = {};
  EXPECT_EQ(read("+/anywhere/x.dll, 1").outcome, EntryOutcome::Refused);
  EXPECT_EQ(read("+sub\\x.dll, 1").outcome, EntryOutcome::Refused);
  EXPECT_EQ(read("+x.dll, 1").outcome, EntryOutcome::Refused);
}

TEST_F(UpdateListEntry, DefaultFolderFollowsTheExtension) {
  SKIP_ON_WINDOWS(vex::test::PosixPaths);
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"drw50001.vdb", "/srv/drweb/bases/drw50001.vdb"},
               {"DRWTODAY.VDB", "/srv/drweb/bases/DRWTODAY.VDB"},
               {"drweb32.dll", "/srv/drweb/drweb32.dll"},
               {"drw50001.vdb.bak", "/srv/drweb/drw50001.vdb.bak"},
               {"vdb", "/srv/drweb/vdb"}};
  for (const auto& c : cases) EXPECT_EQ(defaultInstallPath(c.name, folders), c.path) << c.name;

  const EntryFolders bare{"/b", "/p", {}, {}};
  EXPECT_EQ(defaultInstallPath("x.vdb", bare), "/b/x.vdb");
  EXPECT_EQ(defaultInstallPath("x.exe", bare), "/p/x.exe");
}

class UpdateListWriter : public test::EngineFixture {
protected:
  Lines folderEntries() const {
    Lines names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<ListedFile> files{{"drw50001.vdb", 0x1A2B3C4D}, {"drweb32.dll", 0x0000ABCD}, {"empty.vdb", 0}};
};

TEST_F(UpdateListWriter, WritesTheListByteForByte) {
  ASSERT_TRUE(writeUpdateList(dir.path(), "433", files, true));
  EXPECT_EQ(test::readFile(dir / "drweb32.lst"), "[DrWebUpdateList]\r\n"
                                                 "[433]\r\n"
                                                 "+drw50001.vdb, 1A2B3C4D\r\n"
                                                 "+drweb32.dll, 0000ABCD\r\n"
                                                 "+empty.vdb, 00000000\r\n"
                                                 "[DrWebUpdateListEnd]\r\n");
  EXPECT_EQ(folderEntries(), Lines{"drweb32.lst"});
}

TEST_F(UpdateListWriter, WithoutChecksumsEveryCrcIsZero) {
  ASSERT_TRUE(writeUpdateList(dir.path() + "/", "432", files, false));
  EXPECT_EQ(test::readFile(dir / "drweb32.lst"), "[DrWebUpdateList]\r\n"
                                                 "[432]\r\n"
                                                 "+drw50001.vdb, 0\r\n"
                                                 "+drweb32.dll, 0\r\n"
                                                 "+empty.vdb, 0\r\n"
                                                 "[DrWebUpdateListEnd]\r\n");
}

TEST_F(UpdateListWriter, ReplacesAnOlderListAndLeavesNothingBeside) {
  test::writeFile(dir / "drweb32.lst", "old list that is much longer than the new one will be");
  ASSERT_TRUE(writeUpdateList(dir.path(), "433", {}, true));
  EXPECT_EQ(test::readFile(dir / "drweb32.lst"), "[DrWebUpdateList]\r\n[433]\r\n[DrWebUpdateListEnd]\r\n");
  EXPECT_EQ(folderEntries(), Lines{"drweb32.lst"});
}

TEST_F(UpdateListWriter, FailsWhenTheFolderIsMissing) {
  EXPECT_FALSE(writeUpdateList(dir / "missing", "433", files, true));
  EXPECT_FALSE(test::exists(dir / "missing"));
}

TEST_F(UpdateListWriter, TheReaderTakesWhatTheWriterWrote) {
  ASSERT_TRUE(writeUpdateList(dir.path(), "433", files, true));
  const VersionChoice choice =
      chooseVersion(UpdateList::parse(test::readFile(dir / "drweb32.lst")), std::nullopt, log);
  EXPECT_FALSE(choice.failed);
  EXPECT_EQ(choice.version, "433");
  ASSERT_EQ(choice.lines.size(), files.size());

  const EntryFolders folders{"/srv/drweb/bases/", "/srv/drweb/", {}, {}};
  const InstallGuard guard(folders);
  ui.clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const EntryResult result = readEntry(choice.lines[i], guard, log);
    EXPECT_EQ(result.outcome, EntryOutcome::Entry) << choice.lines[i];
    EXPECT_EQ(result.entry.name, files[i].name);
    EXPECT_EQ(result.entry.crc, files[i].crc);
    EXPECT_EQ(result.entry.path, defaultInstallPath(files[i].name, folders));
    EXPECT_FALSE(result.entry.fullPath);
  }
  EXPECT_TRUE(loggedLines().empty());
}

// A program that could not name itself (no /proc) knows its own files only by empty or
// relative paths; they protect nothing rather than every target.
TEST_F(UpdateListEntry, OwnPathsThatNameNoFileProtectNothing) {
  folders.ownPaths = {"", "rlat.tab", "data", "/srv/drweb/vexbase.ini"};
  EXPECT_EQ(read("+drw50001.vdb, 5").outcome, EntryOutcome::Entry);
  EXPECT_EQ(read("+/srv/drweb/bases/rlat.tab, 5").outcome, EntryOutcome::Entry);
  EXPECT_EQ(read("+/srv/drweb/vexbase.ini, 5").outcome, EntryOutcome::Refused) << "a known file stays protected";
}

} // namespace
} // namespace vex
