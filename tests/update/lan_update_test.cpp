/*
 * Tests the LAN update driver NetUpdate against a server folder and a local bases folder, both
 * created under the fixture's temporary directory and named by the "netbase" and "locbase"
 * settings. Each test arranges files and settings, calls runUpdate, and then checks the result,
 * the counts, the driver's log lines, the panel writes that PanelRecorder captures, and the files
 * left in the bases folder. The settings, state, hooks and recorders live in the fixture and
 * persist across runs within a test, so the table-driven tests reset folders and settings before
 * each case. Hooks stand in for the run's callbacks and record the order in which the driver calls
 * them.
 */
#include "update/lan_update.h"

#include "settings/control_inventory.h"
#include "settings/settings_file.h"
#include "files/file_info.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace vex {
namespace {

namespace fs = std::filesystem;
using Line = test::RecordingUiPort::LogLine;

// The status panels as the run leaves them, in order ("panel:text").
class PanelRecorder : public test::RecordingUiPort {
public:
  // Appends every write instead of keeping the latest text per panel, so a test sees the whole
  // sequence, including the empty writes that clear a panel.
  void status(int panel, const std::string& text) override { panels.push_back(std::to_string(panel) + ":" + text); }
  std::vector<std::string> panels;
};

// The last two panel writes of a run that ends early or fails; tests compare them with
// lastPanels(2).
const std::vector<std::string> FailurePanels = {"0:Действие не выполнено: ошибка", "1:Ошибка при сетевом обновлении."};

// A server folder on the LAN and the bases folder of this computer.
class LanUpdateTest : public test::EngineFixture {
protected:
  LanUpdateTest() {
    // program becomes the data directory below, so FollowUps can expect the console scanner path
    // under it.
    for (const std::string& folder : {server, bases, program}) fs::create_directories(folder);
    LoadContext context;
    context.settingsDir = dir.path() + "/";
    context.dataDir = program;
    // An empty IniFile leaves every setting at the inventory's default; only the two paths are
    // then pointed at the test folders.
    LoadSettings(IniFile(), settings, context);
    settings.setText("netbase", server);
    settings.setText("locbase", bases);
  }

  bool runUpdate() {
    // A fresh copier and driver are built for each call, while settings, state, hooks and panels
    // carry over between calls in one test.
    const FileCopier copier(log, checksum, CopyOptions{});
    NetUpdate update({panels, log, translit, state, copier, dir / "pending"}, settings, hooks);
    const bool result = update.run();
    // The counts are copied out before the driver goes out of scope, so tests can read them after
    // the run.
    counts = update.counts();
    return result;
  }

  // The driver's own lines, without those of the copy routine.
  std::vector<Line> driverLines() const {
    std::vector<Line> lines = ui.logLines();
    // Drops the copy routine's and checksum's lines by their prefixes, so expected lists hold only
    // the driver's steps.
    std::erase_if(lines, [](const Line& line) {
      return line.text.starts_with("CopyFileAdv: ") || line.text.starts_with("SmartCopy: ") ||
             line.text.starts_with("CRC32: ");
    });
    return lines;
  }
  // Matches text, kind and the third field together, so a line with the right text but the wrong
  // kind does not count.
  bool logged(const Line& wanted) const {
    const auto lines = ui.logLines();
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  }
  std::vector<std::string> lastPanels(std::size_t count) const {
    const std::vector<std::string>& all = panels.panels;
    // min keeps the start inside the vector: with 3 writes, count 2 gives the last two, and count
    // 5 gives all 3 rather than reading before begin.
    return {all.end() - static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
  }

  // The trailing delimiter lets tests append file names with a plain + (server + "drw50001.vdb").
  std::string server = dir / "server/";
  std::string bases = dir / "bases/";
  std::string program = dir / "program/";
  Settings settings{controlInventory()};
  AppState state;
  FileChecksum checksum{log, dialogs};
  PanelRecorder panels;
  LanUpdateHooks hooks;
  NetUpdate::Counts counts;
};

// Of the six server entries only four are bases: readme.txt fails the plain mode's choice and
// folder.vdb is a directory, so total is 4.
TEST_F(LanUpdateTest, CopiesNewBasesAndLeavesInstalledOnesAlone) {
  test::writeFile(server + "drw50001.vdb", "bases one");
  test::writeFile(server + "drw50002.vdb", "bases two");
  test::writeFile(server + "DRW50003.VDB", "bases three");
  test::writeFile(server + "drwtoday.vdb", "today");
  test::writeFile(server + "readme.txt", "not a base");
  fs::create_directory(server + "folder.vdb");
  test::writeFile(bases + "drw50002.vdb", "installed two");
  test::writeFile(bases + "drwtoday.vdb", "yesterday");
  std::vector<std::string> calls;
  // "started busy" shows that the driver has already set updateInProgress when it calls
  // runStarted.
  hooks.runStarted = [&] { calls.push_back(state.updateInProgress ? "started busy" : "started idle"); };
  hooks.writeGreeting = [&] { calls.push_back("greeting"); };
  hooks.runEnded = [&] { calls.push_back("ended"); };

  ASSERT_TRUE(runUpdate());
  const std::vector<Line> expected = {
      {"Адрес обновления: " + server + ".", kind::NoError, 1},
      {"Каталог локальных баз: " + bases + ".", kind::NoError, 1},
      {"Используем сервер: " + server + ".", kind::NoError, 1},
      {"Подключен: " + server + ".", kind::NoError, 0},
      {"Найден: drw50001.vdb.", kind::NoError, 0},
      {"Скопирован: drw50001.vdb.", kind::NoError, 2},
      {"Найден: drw50002.vdb.", kind::NoError, 0},
      {"Файл уже установлен: drw50002.vdb.", kind::Event, 0},
      {"Найден: DRW50003.VDB.", kind::NoError, 0},
      {"Скопирован: DRW50003.VDB.", kind::NoError, 2},
      {"Найден: drwtoday.vdb.", kind::NoError, 0},
      {"Скопирован: drwtoday.vdb.", kind::NoError, 2},
      {"Новых файлов: 3.", kind::NoError, 2},
      {"Всего файлов: 4.", kind::NoError, 0},
  };
  EXPECT_EQ(driverLines(), expected);
  // Panel 0 shows initialisation, both panels are then cleared, each copied file adds a progress
  // text, and panel 1 gets the summary.
  EXPECT_EQ(panels.panels, (std::vector<std::string>{"0:Инициализация сетевого обновления", "0:", "1:",
                                                      "0:Скопировано: 1 Ошибок: 0.", "0:Скопировано: 2 Ошибок: 0.",
                                                      "0:Скопировано: 3 Ошибок: 0.",
                                                      "1:Всего: 4 Новых: 3 Пропущено: 1."}));
  EXPECT_EQ(counts.total, 4);
  EXPECT_EQ(counts.newFiles, 3);
  EXPECT_EQ(counts.skipped, 1);
  EXPECT_EQ(counts.errors, 0);
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "bases one");
  // drw50002 is skipped although its content differs, so the skip count is 1.
  EXPECT_EQ(test::readFile(bases + "drw50002.vdb"), "installed two") << "presence alone decides";
  EXPECT_EQ(test::readFile(bases + "drwtoday.vdb"), "today") << "named in the always-update list";
  EXPECT_FALSE(test::exists(bases + "readme.txt"));
  EXPECT_EQ(calls, (std::vector<std::string>{"started busy", "greeting", "ended"}));
  EXPECT_FALSE(state.updateInProgress);

  state.updateInProgress = true; // as the window's frame leaves it while the driver runs
  EXPECT_TRUE(runUpdate());
  EXPECT_TRUE(state.updateInProgress) << "the flag found at the start is put back";
}

// Each case runs on freshly emptied folders and reset settings; the case's lines must each appear
// somewhere in the log, and an early-end case is further checked for its final line and panels.
TEST_F(LanUpdateTest, Cases) {
  struct Case {
    const char* label;
    std::function<void()> setup;
    bool result;
    NetUpdate::Counts counts;
    std::vector<Line> lines; // the first one is the reason of an early end
  };
  // Makes a directory link to the bases folder under another name; only cases compiled outside
  // Windows use it, hence the attribute.
  [[maybe_unused]] const auto link = [&](const std::string& name) { fs::create_directory_symlink(bases, dir / name); };
  const Case cases[] = {
      {"equal paths", [&] { settings.setText("netbase", bases); }, false, {},
       {{"Пути обновления указаны неправильно!", kind::Error, 3}}},
#ifndef _WIN32 // symbolic links need a privilege on Windows, and its names ignore letter case
      {"equal paths in other letter case (a link)", [&] { link("BASES"); settings.setText("netbase", dir / "BASES/"); },
       false, {}, {{"Пути обновления указаны неправильно!", kind::Error, 3}}},
      {"a link to the bases folder", [&] { link("mirror"); settings.setText("netbase", dir / "mirror"); }, false, {},
       {{"Пути обновления указаны неправильно!", kind::Error, 3}}},
      {"other letter case, another folder",
       [&] {
         // On a case-sensitive file system BASES is a separate folder, so the driver must compare
         // the folders themselves rather than their spelling, and it copies the one file normally:
         // total 1, new 1.
         fs::create_directory(dir / "BASES");
         test::writeFile(dir / "BASES/drw50001.vdb", "bases one");
         settings.setText("netbase", dir / "BASES/");
       },
       true, {1, 1, 0, 0}, {{"Скопирован: drw50001.vdb.", kind::NoError, 2}}},
#endif
      {"empty server path", [&] { settings.setText("netbase", " "); }, false, {},
       {{"Укажите пути для обновления!", kind::Error, 3}}},
      {"empty extension list", [&] {
         // With extended mode on and no extensions listed, no server file passes, so the run finds
         // nothing and returns false. Its first line is not among the early-end texts, so its
         // panels are not checked.
         test::writeFile(server + "drw50001.vdb", "bases one");
         settings.setChecked("advnet", true);
         settings.setItems("netext", {});
       },
       false, {}, {{"Обновления не найдены!", kind::Error, 3}}},
      {"everything already installed",
       [&] {
         // Both files are present locally and neither is an always-update name, so both are
         // skipped: total 2, new 0, skipped 2, and the run still succeeds.
         for (const char* name : {"drw50001.vdb", "drw50002.vdb"}) {
           test::writeFile(server + name, "new");
           test::writeFile(bases + name, "old");
         }
       },
       true, {2, 0, 2, 0}, {{"Файл уже установлен: drw50002.vdb.", kind::Event, 0}}},
      {"always-update file already there",
       [&] {
         // An always-update file is copied even when identical; the copy routine reports it as
         // identical, yet the driver still counts it as new.
         test::writeFile(server + "drwtoday.vdb", "today");
         test::writeFile(bases + "drwtoday.vdb", "today");
       },
       true, {1, 1, 0, 0},
       {{"SmartCopy: файл '" + bases + "drwtoday.vdb' уже существует и идентичен.", kind::NoError, 0},
        {"Скопирован: drwtoday.vdb.", kind::NoError, 2}}},
#ifndef _WIN32 // Windows has no permission bits that keep the owner out
      {"server file that cannot be read",
       [&] {
         test::writeFile(server + "drw50001.vdb", "locked");
         test::writeFile(server + "drw50002.vdb", "bases two");
         // Removing every permission makes this source unreadable, so this file alone fails; the
         // other is copied, and the one error makes the run return false.
         fs::permissions(server + "drw50001.vdb", fs::perms::none);
       },
       false, {2, 1, 0, 1},
       {{"Сбой копирования: " + server + "drw50001.vdb в " + bases + "drw50001.vdb.", kind::Error, 3},
        {"Скопирован: drw50002.vdb.", kind::NoError, 2}}},
      {"read-only bases folder",
       [&] {
         test::writeFile(server + "drw50001.vdb", "bases one");
         test::writeFile(server + "drw50002.vdb", "bases two");
         // Without write permission on the bases folder both copies fail, so errors is 2 and new
         // is 0.
         fs::permissions(bases, fs::perms::owner_read | fs::perms::owner_exec);
       },
       false, {2, 0, 0, 2},
       {{"Сбой копирования: " + server + "drw50001.vdb в " + bases + "drw50001.vdb.", kind::Error, 3},
        {"Сбой копирования: " + server + "drw50002.vdb в " + bases + "drw50002.vdb.", kind::Error, 3}}},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::string& folder : {server, bases}) {
      std::error_code ignored; // Windows' C library finds no folder by a name that ends in a delimiter
      // Permissions are restored first because earlier cases revoke them, and remove_all could not
      // clear a folder left without them.
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(folder);
      fs::create_directory(folder);
    }
#ifndef _WIN32 // there "BASES" is the bases folder itself
    // Removes the link and the separate folder that earlier cases leave beside the bases folder.
    for (const char* name : {"BASES", "mirror"}) fs::remove_all(dir / name);
#endif
    // Earlier cases change these three settings, so each case starts from the same path, plain
    // mode and extension list.
    settings.setText("netbase", server);
    settings.setChecked("advnet", false);
    settings.setItems("netext", {".vdb", ".txt"});
    ui.clear();
    c.setup();
    const test::WithoutPermissionOverride asUser;
    EXPECT_EQ(runUpdate(), c.result);
    EXPECT_EQ(counts.total, c.counts.total);
    EXPECT_EQ(counts.newFiles, c.counts.newFiles);
    EXPECT_EQ(counts.skipped, c.counts.skipped);
    EXPECT_EQ(counts.errors, c.counts.errors);
    for (const Line& line : c.lines) EXPECT_TRUE(logged(line)) << line.text;
    // Only the two path errors end the run before it starts copying; for them the error must be
    // the driver's final line and the panels must end with FailurePanels.
    const bool early = c.lines.front().text == "Пути обновления указаны неправильно!" ||
                       c.lines.front().text == "Укажите пути для обновления!";
    if (early) {
      EXPECT_EQ(lastPanels(2), FailurePanels);
      EXPECT_EQ(driverLines().back(), c.lines.front());
    }
  }
}

TEST_F(LanUpdateTest, MissingServerFolder) {
  // The trailing delimiter carries into the expected texts, which append a period after the path.
  const std::string missing = dir / "nowhere/";
  settings.setText("netbase", missing);
  EXPECT_FALSE(runUpdate());
  EXPECT_EQ(driverLines().back(),
            (Line{"Ошибка подключения (каталог не существует): " + missing + ".", kind::Error, 3}));
  // The server is announced before the connection attempt finds the folder missing.
  EXPECT_TRUE(logged({"Используем сервер: " + missing + ".", kind::NoError, 1}));
  EXPECT_EQ(lastPanels(2), FailurePanels);
}

// A share that spells the names in other letter case updates the installed files under their
// own names: no twin beside the base, and an always-updated base is really updated.
TEST_F(LanUpdateTest, NamesDifferingInLetterCaseAreOneFile) {
  // The share spells both names in capitals while the installed copies use lower case.
  test::writeFile(server + "DRWTODAY.VDB", "today's new base");
  test::writeFile(server + "DRW50001.VDB", "the share's copy");
  test::writeFile(bases + "drwtoday.vdb", "yesterday");
  test::writeFile(bases + "drw50001.vdb", "installed");
  // The always-update entry is lower case, yet it still matches DRWTODAY.VDB, so that base is
  // overwritten while drw50001 is kept as installed.
  settings.setItems("always", {"drwtoday.vdb"});
  EXPECT_TRUE(runUpdate());
  EXPECT_EQ(test::readFile(bases + "drwtoday.vdb"), "today's new base");
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "installed");
  std::vector<std::string> names;
  // Listing the folder shows that no upper-case twin was created beside either base.
  for (const auto& entry : fs::directory_iterator(bases)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"drw50001.vdb", "drwtoday.vdb"}));
}

// The program is told to end: the files not yet copied wait for the next run.
TEST_F(LanUpdateTest, ATerminationStopsBetweenFiles) {
  test::writeFile(server + "drw50001.vdb", "one");
  // Termination is requested before the run starts, so the driver stops without copying the single
  // file and returns false.
  state.requestTermination();
  EXPECT_FALSE(runUpdate());
  EXPECT_TRUE(logged({"Остановка", kind::Error, 3}));
  EXPECT_FALSE(fs::exists(bases + "drw50001.vdb"));
}

TEST_F(LanUpdateTest, MissingBasesFolder) {
  settings.setText("locbase", dir / "nobases/");
  EXPECT_FALSE(runUpdate());
  // The message names the folder without its trailing delimiter.
  EXPECT_EQ(driverLines().back(),
            (Line{"Каталог локальных баз \"" + dir / "nobases" + "\" не существует. Проверьте настройки.",
                  kind::Error, 3}));
  // Only initialisation precedes the failure: the missing bases folder is found before the panels
  // are cleared.
  EXPECT_EQ(panels.panels, (std::vector<std::string>{"0:Инициализация сетевого обновления", FailurePanels[0],
                                                      FailurePanels[1]}));
}

TEST_F(LanUpdateTest, StatusTextsFollowTheTransliterationMode) {
  // An empty bases path fails the run, and with transliteration on, panel 1 shows the failure text
  // as TranslitAlways renders it.
  settings.setText("locbase", "");
  translit.setMode(true);
  EXPECT_FALSE(runUpdate());
  EXPECT_EQ(lastPanels(1), std::vector<std::string>{"1:" + translit.TranslitAlways("Ошибка при сетевом обновлении.")});
}

TEST_F(LanUpdateTest, ExtendedUpdateCopiesTheListedExtensions) {
  // No extension list is set here, so the default applies; the counts show it admits .vdb and .txt
  // in either letter case and nothing else.
  for (const char* name : {"drw50001.vdb", "drwtoday.txt", "README.TXT", "drweb32.exe", "noextension", "bases.zip"})
    test::writeFile(server + name, name);
  settings.setChecked("advnet", true);
  EXPECT_TRUE(runUpdate());
  EXPECT_EQ(counts.total, 3);
  EXPECT_EQ(counts.newFiles, 3);
  for (const char* name : {"drw50001.vdb", "drwtoday.txt", "README.TXT"})
    EXPECT_TRUE(test::exists(bases + name)) << name;
  for (const char* name : {"drweb32.exe", "noextension", "bases.zip"}) {
    EXPECT_FALSE(test::exists(bases + name)) << name;
    EXPECT_FALSE(logged({"Найден: " + std::string(name) + ".", kind::NoError, 0})) << name;
  }
}

TEST_F(LanUpdateTest, NetExtAllowed) {
  // Outside extended mode the function admits any name.
  EXPECT_TRUE(NetExtAllowed(settings, "readme.txt")) << "the plain mode's mask has chosen already";
  settings.setChecked("advnet", true);
  settings.setItems("netext", {".vdb", ".gz", ".вдб"});
  // Each extension is compared with the name's ending in either letter case, including Cyrillic
  // letters, and .gz matches the last part of bases.tar.gz.
  EXPECT_TRUE(NetExtAllowed(settings, "drw50001.VDB"));
  EXPECT_TRUE(NetExtAllowed(settings, "bases.tar.gz"));
  EXPECT_TRUE(NetExtAllowed(settings, "база.ВДБ"));
  EXPECT_FALSE(NetExtAllowed(settings, "bases.tar"));
  EXPECT_FALSE(NetExtAllowed(settings, "vdb"));
  // A single empty entry does not let a name without an extension through.
  settings.setItems("netext", {""});
  EXPECT_FALSE(NetExtAllowed(settings, "noextension")) << "a file without an extension never passes";
}

// Record counting, multi-copy and the catalog after the copy, with the steps of other
// features standing in. A count that was not made is not reported as no new records.
TEST_F(LanUpdateTest, FollowUps) {
  const std::string scanner = program + "drwebwcl.exe";
  // The -1 records value with a gap reason marks a count that was not made; the scanner path goes
  // into the error line.
  const RecordCount noScanner{-1, RecordCountGap::NoScanner, scanner};
  const RecordCount noTotal{-1, RecordCountGap::NoTotal, scanner};
  // With no gap, the records value is an actual count.
  const auto counted = [&scanner](std::int64_t records) { return RecordCount{records, RecordCountGap::None, scanner}; };
  const auto event = [](std::string text) { return Line{std::move(text), kind::Event, 2}; };
  const Line unknown = event("Количество новых записей в вирусных базах неизвестно.");
  const Line missing{"Подсчет записей в базах недоступен: не найден консольный сканер " + scanner + ".", kind::Error, 3};
  struct Case {
    const char* label;
    bool zapnet, newbases, multiCopyOk, catalogOk, emptyServer;
    std::vector<RecordCount> recordCounts;
    bool result;
    std::vector<std::string> calls;
    // Each case sets zapnet and newbases, whether the multi-copy and catalog hooks succeed, and
    // whether the server is left empty; calls lists the hooks in the order the driver must call
    // them.
    std::vector<Line> recordsLines; // the lines of the counts and of the new records
  } cases[] = {
      {"new records", true, true, true, true, false, {counted(100), counted(130)}, true,
       {"count", "multicopy", "last", "count", "catalog 4.33 130"}, {event("Новых записей в вирусных базах: 30.")}},
      {"fewer records", true, true, true, true, false, {counted(130), counted(100)}, true,
       {"count", "multicopy", "last", "count", "catalog 4.33 100"}, {event("Новых записей в вирусных базах: -30.")}},
      {"same records", true, true, true, true, false, {counted(100), counted(100)}, true,
       {"count", "multicopy", "last", "count", "catalog 4.33 100"}, {event("Новых записей в вирусных базах нет.")}},
      {"count failed", true, true, true, true, false, {counted(100), noTotal}, true,
       {"count", "multicopy", "last", "count", "catalog 4.33 -1"}, {unknown}},
      {"no scanner", true, true, true, true, false, {noScanner, noScanner}, true,
       {"count", "multicopy", "last", "count", "catalog 4.33 -1"}, {missing}},
      {"counted after only", true, false, true, true, false, {counted(130)}, true,
       {"multicopy", "last", "count", "catalog 4.33 130"}, {}},
      {"counted after only, no scanner", true, false, true, true, false, {noScanner}, true,
       {"multicopy", "last", "count", "catalog 4.33 -1"}, {missing}},
      {"no counting", false, true, true, true, false, {}, true, {"multicopy", "last", "catalog 4.33 -1"}, {}},
      {"catalog fails", false, false, true, false, false, {}, false, {"multicopy", "last", "catalog 4.33 -1"}, {}},
      {"multi-copy fails", true, true, false, true, false, {counted(100)}, false, {"count", "multicopy"}, {}},
      {"nothing found", false, false, true, true, true, {}, false, {"multicopy"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(server);
    fs::remove_all(bases);
    fs::create_directory(server);
    fs::create_directory(bases);
    if (!c.emptyServer) test::writeFile(server + "drw50001.vdb", "bases one");
    // All three boxes are on in every case, so the multi-copy and catalog steps are reachable.
    for (const char* box : {"multin", "_http", "ifnet"}) settings.setChecked(box, true);
    // zapnet switches record counting on; newbases adds a count before the copy, so a difference
    // can be reported: 130 after 100 gives 30, 100 after 130 gives -30, and equal counts give the
    // "none" line.
    settings.setChecked("zapnet", c.zapnet);
    settings.setChecked("newbases", c.newbases);
    settings.setText("_ver", "4.33");
    ui.clear();
    std::vector<std::string> calls;
    std::size_t taken = 0;
    // taken walks recordCounts in call order; at() throws, and fails the case, if the driver
    // counts more often than the case lists.
    hooks.countVirusRecords = [&] {
      calls.push_back("count");
      return c.recordCounts.at(taken++);
    };
    hooks.showLastUpdateInfo = [&] { calls.push_back("last"); };
    // When multi-copy fails the run stops right there: no last-update info, no count and no
    // catalog.
    hooks.multiCopy = [&] {
      calls.push_back("multicopy");
      return c.multiCopyOk;
    };
    // The catalog receives the version setting and the count made after the copy, or -1 when none
    // was made or it failed.
    hooks.buildCatalog = [&](const std::string& version, std::int64_t records) {
      calls.push_back("catalog " + version + " " + std::to_string(records));
      return c.catalogOk;
    };

    EXPECT_EQ(runUpdate(), c.result);
    EXPECT_EQ(calls, c.calls);
    // The catalog log line and panel text must appear exactly when the expected calls include the
    // catalog.
    const bool catalog = std::any_of(c.calls.begin(), c.calls.end(), [](auto& s) { return s.starts_with("catalog"); });
    EXPECT_EQ(logged({"Создаем каталог для локального http обновления.", kind::NoError, 1}), catalog);
    if (catalog) {
      EXPECT_EQ(lastPanels(1), std::vector<std::string>{"0:Создание каталога обновления"});
    }
    std::vector<Line> recordsLines = ui.logLines();
    // Keeps only the lines about record counts, so a case can check both that the difference was
    // reported and that nothing was reported when no count was made before the copy.
    std::erase_if(recordsLines, [](const Line& line) {
      return !line.text.starts_with("Новых записей") && !line.text.starts_with("Количество новых записей") &&
             !line.text.starts_with("Подсчет записей");
    });
    EXPECT_EQ(recordsLines, c.recordsLines);
  }
}

// CopyFileAdv compares an installed file with its source and cannot open the source: that
// file fails, the next ones are still copied.
TEST_F(LanUpdateTest, UnreadableSourceOfAnInstalledAlwaysFileFailsThatFileOnly) {
  // Windows has no permission bits that lock out the owner, so the test is skipped there.
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  test::writeFile(server + "drwtoday.vdb", "today");
  test::writeFile(server + "drwuntoday.vdb", "next");
  test::writeFile(bases + "drwtoday.vdb", "yesterday");
  // The installed copy exists, so the copy routine must read the source to compare them, and that
  // read fails.
  fs::permissions(server + "drwtoday.vdb", fs::perms::none);
  bool ended = false;
  // runEnded must still run after the failure, and the in-progress flag must be cleared.
  hooks.runEnded = [&] { ended = true; };
  const test::WithoutPermissionOverride asUser;
  EXPECT_FALSE(runUpdate());
  EXPECT_TRUE(ended);
  EXPECT_FALSE(state.updateInProgress);
  // The installed copy is left untouched, while the next file is still copied.
  EXPECT_EQ(test::readFile(bases + "drwtoday.vdb"), "yesterday");
  EXPECT_EQ(test::readFile(bases + "drwuntoday.vdb"), "next");
  EXPECT_TRUE(logged({"Сбой копирования: " + server + "drwtoday.vdb в " + bases + "drwtoday.vdb.", kind::Error, 3}));
}

} // namespace
} // namespace vex
