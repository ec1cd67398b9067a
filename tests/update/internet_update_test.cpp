/*
 * Runs the whole internet update end to end against the loopback mirror: list parsing, filters,
 * CRC checks, fault handling, parallel transfers, target folders, additional files, stopping, and
 * the spoken and logged summaries. Each test publishes files, writes the list, starts the mirror,
 * runs the update, and then checks the installed files, the logged lines and the mirror's request
 * log. Tests that loop over cases reset the UI log, the bases folder and the fault files first,
 * because the fixture's folders, and sometimes the mirror, stay the same from one case to the
 * next.
 */
#include "internet_update_fixture.h"

#include "support/posix_only.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

namespace vex {
namespace {

namespace fs = std::filesystem;

TEST_F(InternetUpdateTest, FirstRunInstallsEverythingSecondRunFetchesOnlyTheList) {
  // The list mixes '+' and '=' entries. drwtoday.txt, with CRC 0, is left out by the filter, so
  // only three files count as new.
  const std::string a = std::string(20000, 'a'), b = "bases b", d = "drweb32 module";
  publish("drw50001.vdb", a);
  publish("drw50002.vdb", b);
  publish("drweb32.dll", d);
  writeList({"+drw50001.vdb, " + hex(crcOf(a)), "=drw50002.vdb, " + hex(crcOf(b)), "+drweb32.dll, " + hex(crcOf(d)),
             "+drwtoday.txt, 0"});
  // The installed copy differs from b, so drw50002.vdb is fetched and replaced and is counted
  // among the three new files.
  test::writeFile(bases + "drw50002.vdb", "older bases b");
  const auto mirror = startMirror();

  ASSERT_TRUE(runUpdate(mirror));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), a);
  EXPECT_EQ(test::readFile(bases + "drw50002.vdb"), b);
  EXPECT_EQ(test::readFile(program + "drweb32.dll"), d);
  for (const char* line : {"Получен drweb32.lst.", "В файле всего одна секция, которая и будет использоваться. :)",
                           "Приступим к получению файлов (всего:3).", "Успешно установлен файл: 'drw50001.vdb'.",
                           "Успешно установлен файл: 'drweb32.dll'.", "Все 3 новых файлов были успешно установлены.",
                           "Новые файлы: drw50001.vdb,drw50002.vdb,drweb32.dll.",
                           "Файл 'drwtoday.txt' не будет получен согласно установленному фильтру."})
    EXPECT_TRUE(logged(line)) << line;
  EXPECT_EQ(counts.installed, 3);
  // Downloads land in temp/vexbase_tmp and are deleted once they are installed.
  EXPECT_TRUE(fs::is_empty(temp + "vexbase_tmp")) << "the downloaded files are deleted";

  ui.clear();
  // The request log is removed so the next check sees only the second run. Every installed file
  // now matches its CRC, so only the list is fetched.
  fs::remove(requests);
  ASSERT_TRUE(runUpdate(mirror));
  EXPECT_EQ(requested(), std::vector<std::string>{"/drweb32.lst"});
  EXPECT_TRUE(logged("В процессе обновления новых файлов не получено."));
  EXPECT_TRUE(logged("Файл 'drw50001.vdb' идентичен тому, что уже установлен и не будет обновлен."));
}

// A termination asked for before the run began is not lost when the run clears Stop.
TEST_F(InternetUpdateTest, ATerminationBeforeTheRunStopsIt) {
  publish("drw50001.vdb", "base");
  writeList({"+drw50001.vdb, 0"});
  const auto mirror = startMirror();
  // The termination is set before the run. The run clears Stop at its start, yet it must still
  // end, leave the base uninstalled and leave stopRequested set.
  state.requestTermination();
  EXPECT_FALSE(runUpdate(mirror));
  EXPECT_FALSE(std::filesystem::exists(bases + "drw50001.vdb"));
  EXPECT_TRUE(state.stopRequested);
}

TEST_F(InternetUpdateTest, FileThatDiffersFromTheListIsNotInstalled) {
  publish("drw50001.vdb", "tampered");
  // The list promises the CRC of "genuine" but the mirror serves "tampered". The check fails, so
  // the installed copy is left untouched and the log names both CRCs.
  writeList({"+drw50001.vdb, " + hex(crcOf("genuine"))});
  test::writeFile(bases + "drw50001.vdb", "old genuine");
  const auto mirror = startMirror();
  EXPECT_FALSE(runUpdate(mirror));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "old genuine");
  EXPECT_TRUE(logged("Контрольная сумма полученного файла 'drw50001.vdb' (" + hex(crcOf("tampered")) +
                     ") не совпадает со списком обновления (" + hex(crcOf("genuine")) + ")."));
}

TEST_F(InternetUpdateTest, ListFailures) {
  struct Case {
    const char* label;
    std::function<void()> setup;
    std::string line;
  } cases[] = {
      {"missing list", [] {}, "файл '%URL%' отсутствует на сервере (HTTP 404)."},
      {"forbidden list", [this] { publish("drweb32.lst", "x"); mark(".forbidden", "drweb32.lst"); },
       "Доступ запрещен. Файл '%URL%' не будет получен (HTTP 403)."},
      {"an HTML page", [this] { publish("drweb32.lst", "<html><body>Moved</body></html>"); },
       "Данных по версии '' не найдено. Проверьте версию."},
  };
  for (const auto& c : cases) {
    ui.clear();
    // Removing drweb32.lst along with the fault files means the "missing list" case, whose setup
    // does nothing, gets a 404 for the list.
    for (const char* fault : {".forbidden", ".cut", ".slow", "drweb32.lst"}) fs::remove(www + fault);
    c.setup();
    // Each case starts its own mirror, so its URL and port differ from case to case.
    const auto mirror = startMirror();
    EXPECT_FALSE(runUpdate(mirror)) << c.label;
    std::string line = c.line;
    // "%URL%" is five characters long and is replaced by this mirror's address for the list.
    if (const auto at = line.find("%URL%"); at != std::string::npos) line.replace(at, 5, mirror.url("/drweb32.lst"));
    EXPECT_TRUE(logged(line)) << c.label << ": " << line;
  }
  // The HTML page case runs last and the log is cleared only at the start of each case, so this
  // line comes from that case.
  EXPECT_TRUE(logged("Ошибка в формате drweb32.lst!"));
}

// Each case makes the second of three files fail. The first file is installed, and neither the
// failed file nor the third one is. httpretries is 0 in the fixture, so there is no second
// attempt.
TEST_F(InternetUpdateTest, FailedBaseFileEndsTheDownloadsAndTheRestIsInstalled) {
  struct Case {
    const char* label;
    const char* fault;
    std::string line;
  } cases[] = {
      {"missing file", nullptr, "файл 'drw50002.vdb' отсутствует на сервере (HTTP 404)."},
      {"forbidden file", ".forbidden", "Доступ запрещен. Файл 'drw50002.vdb' не будет получен (HTTP 403)."},
      {"connection closed half-way", ".cut", ""},
  };
  for (const auto& c : cases) {
    ui.clear();
    for (const char* fault : {".forbidden", ".cut", ".slow"}) fs::remove(www + fault);
    fs::remove_all(bases);
    fs::create_directories(bases);
    publish("drw50001.vdb", "first");
    if (c.fault) {
      publish("drw50002.vdb", std::string(50000, 's'));
      mark(c.fault, "drw50002.vdb");
    } else {
      // With the file gone, the mirror answers 404 for it.
      fs::remove(www + "drw50002.vdb");
    }
    publish("drw50003.vdb", "third");
    writeList({"+drw50001.vdb, 0", "+drw50002.vdb, 0", "+drw50003.vdb, 0"});
    const auto mirror = startMirror();
    EXPECT_FALSE(runUpdate(mirror)) << c.label;
    EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "first") << c.label;
    EXPECT_FALSE(test::exists(bases + "drw50002.vdb")) << c.label;
    EXPECT_FALSE(test::exists(bases + "drw50003.vdb")) << c.label;
    EXPECT_TRUE(logged("Получены не все файлы (1 из 3).")) << c.label;
    EXPECT_TRUE(logged("Новых файлов на сервере: 3 Получено с сервера: 1 Установлено: 1.")) << c.label;
    // The cut connection has no fixed wording, so only the counts above are checked for it.
    if (!c.line.empty()) {
      EXPECT_TRUE(logged(c.line)) << c.label;
    }
  }
}

// Several files travel at once, yet they count as if they came one after another: a fault
// ends the downloads there, and what arrived behind it is neither counted nor left behind.
TEST_F(InternetUpdateTest, FilesTravelTogetherButCountInQueueOrder) {
  // One mirror serves both passes, and the bases folder is emptied for each pass.
  const auto mirror = startMirror();
  for (const std::string parallel : {"1", "4"}) {
    ui.clear();
    fs::remove_all(bases);
    fs::create_directories(bases);
    const std::string first(500, '1'); // half a second at the mirror's trickle
    publish("drw50001.vdb", first);
    mark(".slow", "drw50001.vdb");
    publish("drw50003.vdb", "third");
    // drw50002.vdb is listed but never published, so it fails after the slow first file.
    // drw50003.vdb comes after that failure in queue order.
    writeList({"+drw50001.vdb, 0", "+drw50002.vdb, 0", "+drw50003.vdb, 0"});
    settings.setText("httpparallel", parallel);

    // With four transfers, drw50003.vdb can finish while the first file is still trickling in. It
    // must still be neither installed nor left in the download folder.
    EXPECT_FALSE(runUpdate(mirror)) << parallel;
    EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), first) << parallel;
    EXPECT_FALSE(test::exists(bases + "drw50003.vdb")) << parallel;
    EXPECT_FALSE(test::exists(temp + "vexbase_tmp/drw50003.vdb")) << parallel;
    EXPECT_TRUE(logged("Получены не все файлы (1 из 3).")) << parallel;
    EXPECT_TRUE(logged("Успешно получен файл 'drw50001.vdb'.")) << parallel;
    EXPECT_FALSE(logged("Успешно получен файл 'drw50003.vdb'.")) << parallel;
    // One at a time the third is never begun; four at a time it starts with the others.
    EXPECT_EQ(logged("Получаем 3-й файл (последний) 'drw50003.vdb'."), parallel == "4") << parallel;
  }
}

// The files of a run share a few kept connections, and a received file becomes the base
// itself unless the downloaded copies are to be kept.
TEST_F(InternetUpdateTest, FilesShareTheirConnectionsAndArriveOnce) {
  std::vector<std::string> entries;
  // Twelve files named drw50001.vdb to drw50012.vdb, with a zero pad below 10. File i holds 1000·i
  // copies of 'a'+i, so i = 3 gives drw50003.vdb with 3000 'd's.
  for (int i = 1; i <= 12; ++i) {
    const std::string name = "drw500" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".vdb";
    const std::string content(1000 * i, static_cast<char>('a' + i));
    publish(name, content);
    entries.push_back("+" + name + ", " + hex(crcOf(content)));
  }
  writeList(entries);
  const auto mirror = startMirror();
  // notdel off, then on. Only with it on do the copies in vexbase_tmp outlive the installation.
  for (const bool keepDownloads : {false, true}) {
    fs::remove_all(bases);
    fs::create_directories(bases);
    // The connection log is cleared so each pass counts only its own connections.
    fs::remove(connections);
    settings.setChecked("notdel", keepDownloads);

    ASSERT_TRUE(runUpdate(mirror)) << keepDownloads;
    EXPECT_LE(connectionCount(), 4u) << "the list and twelve files over the four transfers' connections";
    for (int i = 1; i <= 12; ++i) {
      const std::string name = "drw500" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".vdb";
      EXPECT_EQ(test::readFile(bases + name), test::readFile(www + name)) << name;
      EXPECT_EQ(test::exists(temp + "vexbase_tmp/" + name), keepDownloads) << name;
    }
  }
}

TEST_F(InternetUpdateTest, TargetsWithTheirOwnFolder) {
  const std::string driver = "driver";
  publish("vexdrv.sys", driver);
  publish("evil.dll", "evil");
  fs::create_directories(system + "/drivers");
  // Checks four target forms. A <wnt> entry with %SYSDIR% installs into system/drivers. A <w95>
  // entry is skipped as meant for another OS. An entry climbing out with "..\" and one with an
  // absolute path are refused without being fetched. The run still succeeds.
  writeList({"+<wnt>%SYSDIR%\\drivers\\vexdrv.sys, " + hex(crcOf(driver)), "+<w95>oldwin.vxd, 0",
             "+..\\..\\evil.dll, 0", "+/etc\\evil.dll, 0"});
  const auto mirror = startMirror();
  EXPECT_TRUE(runUpdate(mirror));
  EXPECT_EQ(test::readFile(system + "/drivers/vexdrv.sys"), driver);
  EXPECT_FALSE(test::exists(program + "vexdrv.sys"));
  EXPECT_TRUE(logged("Файл 'oldwin.vxd' не будет получен, так как предназначен для другой ОС."));
  // The request log shows that neither the skipped target nor the refused ones were requested.
  EXPECT_EQ(requested(), (std::vector<std::string>{"/drweb32.lst", "/vexdrv.sys"})) << "refused targets are not fetched";
}

TEST_F(InternetUpdateTest, StopDuringASlowDownloadEndsTheRunAsFailedAtOnce) {
  // The stop comes after 500 ms, and the run must end within 1500 ms rather than wait for the
  // trickle.
  publish("drw50001.vdb", std::string(100000, 'x')); // 100 s at the mirror's trickle
  mark(".slow", "drw50001.vdb");
  writeList({"+drw50001.vdb, 0"});
  const auto mirror = startMirror();
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    state.stopRequested = true;
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(runUpdate(mirror));
  const auto took = std::chrono::steady_clock::now() - started;
  stopper.join();
  EXPECT_LT(took, std::chrono::milliseconds(1500));
  EXPECT_FALSE(test::exists(bases + "drw50001.vdb"));
}

TEST_F(InternetUpdateTest, PreconditionsEndTheRunEarly) {
  // Both the empty path and the missing folder fail before anything is requested, so the request
  // log stays empty.
  settings.setText("locbase", "");
  test::LoopbackPeer mirror = startMirror();
  EXPECT_FALSE(runUpdate(mirror));
  EXPECT_TRUE(logged("Укажите путь к локальным базам!"));
  settings.setText("locbase", dir / "missing/");
  EXPECT_FALSE(runUpdate(mirror));
  EXPECT_TRUE(logged("Каталог локальных баз \"" + (dir / "missing/") + "\" не существует. Проверьте настройки."));
  EXPECT_TRUE(requested().empty());
}

// Files named by their full address come after the list's files; one named like a queued
// file (in any letter case) is left out.
TEST_F(InternetUpdateTest, AdditionalFilesJoinTheQueueUnlessTheirNameIsQueued) {
  std::filesystem::create_directories(www + "extra");
  publish("drw50001.vdb", "listed base");
  // This copy's name differs only in letter case from the listed drw50001.vdb, so it is ignored
  // and the listed base stays.
  publish("extra/DRW50001.VDB", "a second copy");
  publish("extra/drwextra.vdb", "additional base");
  publish("extra/notes.hlp", "help text");
  writeList({"+drw50001.vdb, 0"});
  const auto mirror = startMirror();
  // downa turns on the additional files given in "other". useupdcrc is switched on alongside it.
  settings.setChecked("downa", true);
  settings.setChecked("useupdcrc", true);
  settings.setItems("other", {mirror.url("/extra/DRW50001.VDB"), mirror.url("/extra/drwextra.vdb"),
                              mirror.url("/extra/notes.hlp")});
  ASSERT_TRUE(runUpdate(mirror)) << ::testing::PrintToString(ui.logTexts());
  EXPECT_TRUE(logged("Проигнорирован дополнительный файл '" + mirror.url("/extra/DRW50001.VDB") +
                     "', так как в очереди уже содержиться аналогичный."));
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "listed base");
  EXPECT_EQ(test::readFile(bases + "drwextra.vdb"), "additional base");
  EXPECT_EQ(test::readFile(program + "notes.hlp"), "help text") << "every other file goes to the anti-virus folder";
  // Three installed files: the listed base, drwextra.vdb and notes.hlp. The duplicate is not
  // counted.
  EXPECT_EQ(counts.installed, 3);
}

// One file for each name it is installed under: the first entry wins, the others are left
// out with a line, and the rest of the run goes on.
TEST_F(InternetUpdateTest, EntriesInstalledUnderOneNameAreFetchedOnce) {
  std::filesystem::create_directories(www + "extra");
  std::filesystem::create_directories(www + "other");
  publish("drw50001.vdb", "listed base");
  publish("drw50002.vdb", "second base");
  publish("extra/drwextra.vdb", "first additional");
  publish("other/drwextra.vdb", "second additional");
  const auto mirror = startMirror();
  struct Case {
    const char* name;
    std::vector<std::string> list;
    std::vector<std::string> additional;
    std::string droppedLine;
    int installed;
  };
  // The first case installs drw50001.vdb and the first drwextra.vdb, giving 2. In the second case
  // the list repeats drw50001.vdb, and that third entry is dropped, so drw50001.vdb, drw50002.vdb
  // and drwextra.vdb make 3.
  const std::vector<Case> cases = {
      {"two additional files of one name",
       {"+drw50001.vdb, 0"},
       {mirror.url("/extra/drwextra.vdb"), mirror.url("/other/drwextra.vdb")},
       "Проигнорирован дополнительный файл '" + mirror.url("/other/drwextra.vdb") +
           "', так как в очереди уже содержиться аналогичный.",
       2},
      {"a list naming a file twice",
       {"+drw50001.vdb, 0", "+drw50002.vdb, 0", "+drw50001.vdb, 0"},
       {mirror.url("/extra/drwextra.vdb")},
       "Файл 'drw50001.vdb' не будет получен: в очереди уже есть файл, устанавливаемый как 'drw50001.vdb'.", 3},
  };
  settings.setChecked("downa", true);
  settings.setChecked("useupdcrc", true);
  for (const Case& c : cases) {
    ui.clear();
    // Bases are emptied so that every file is fetched and installed again in each case.
    std::filesystem::remove_all(bases);
    std::filesystem::create_directories(bases);
    writeList(c.list);
    settings.setItems("other", c.additional);
    EXPECT_TRUE(runUpdate(mirror)) << c.name << ::testing::PrintToString(ui.logTexts());
    EXPECT_TRUE(logged(c.droppedLine)) << c.name;
    EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "listed base") << c.name;
    EXPECT_EQ(test::readFile(bases + "drwextra.vdb"), "first additional") << c.name;
    EXPECT_EQ(counts.installed, c.installed) << c.name;
  }
}

// Voice messages come with the pop-up notices.
TEST_F(InternetUpdateTest, TheSummaryIsSpokenWithTheNotices) {
  publish("drw50001.vdb", "base");
  writeList({"+drw50001.vdb, " + hex(crcOf("base"))});
  const auto mirror = startMirror();
  std::vector<std::string> spoken;
  hooks.speak = [&spoken](const std::string& text) { spoken.push_back(text); };
  // With coolw off nothing is spoken even though a file is installed.
  settings.setChecked("coolw", false);
  ASSERT_TRUE(runUpdate(mirror));
  EXPECT_TRUE(spoken.empty());

  // Removing the base makes the next run install it again. The run after that finds nothing new
  // and speaks the "no new files" line.
  std::filesystem::remove(bases + "drw50001.vdb");
  settings.setChecked("coolw", true);
  ASSERT_TRUE(runUpdate(mirror));
  EXPECT_EQ(spoken, std::vector<std::string>{"Получено 1 файлов."}) << "no records were counted";
  spoken.clear();
  ASSERT_TRUE(runUpdate(mirror));
  EXPECT_EQ(spoken, std::vector<std::string>{"Новых файлов не получено."});
}

// The records counted before and after the update, with a stand-in for the console scanner
// that reports the totals of a list in turn (an empty line: a report without a total). A
// count that was not made is not told as no new records.
TEST_F(InternetUpdateTest, NewRecordsAreToldOnlyFromTwoCounts) {
  SKIP_ON_WINDOWS("the stand-in for the scanner is a shell script");
  publish("drw50001.vdb", "base");
  writeList({"+drw50001.vdb, " + hex(crcOf("base"))});
  const auto mirror = startMirror();
  const std::string scanner = program + "drwebwcl.exe";
  const std::string totals = dir / "totals";
  const auto installScanner = [&] {
    // Each call of the script takes the first line of the totals file and deletes it. An empty
    // line makes it exit without a report. Otherwise it writes "Total virus records: N" to the
    // file named after /RP+. The count before the update takes the first line and the count after
    // takes the second: "100\n130\n" gives 100, then 130, and 30 new records.
    test::writeFile(scanner, "#!/bin/sh\ntotals='" + totals + "'\n" + R"(total=$(head -n 1 "$totals"); sed -i 1d "$totals"
[ -n "$total" ] || exit 0
for arg; do case "$arg" in /RP+*) printf 'Total virus records: %s\n' "$total" > "${arg#/RP+}";; esac; done
)");
    // The script must be executable for the update to run it as the scanner.
    fs::permissions(scanner, fs::perms::owner_all);
  };
  // The count hook runs CountVirusRecords with the fixture's folders and settings, so the counts
  // come from the scanner script, if present.
  hooks.countVirusRecords = [this] { return CountVirusRecords({ui, log, dialogs, translit, folders, temp}, settings); };
  int rollbackOffers = 0;
  hooks.rollbackPrepare = [] { return true; };
  // Counts the rollback offers and always declines them, so the run goes on. In the cases below
  // only "fewer records" expects an offer.
  hooks.rollbackOffer = [&rollbackOffers] {
    ++rollbackOffers;
    return false;
  };
  std::vector<std::string> spoken;
  hooks.speak = [&spoken](const std::string& text) { spoken.push_back(text); };
  settings.setChecked("coolw", true);
  settings.setChecked("xroll", true);

  const std::string unavailable = "Информация о базах не доступна.";
  const std::string unknown = "Количество новых записей в вирусных базах неизвестно.";
  struct Case {
    const char* label;
    bool counting;
    const char* totals; // nullptr: no scanner
    std::vector<std::string> lines;
    std::string result;
    std::string speech;
    int rollbackOffers;
  };
  // "a total after only" shows that a missing first count makes the number of new records unknown,
  // not zero. "fewer records" reports the drop and offers the rollback.
  const std::vector<Case> cases = {
      {"no scanner", true, nullptr,
       {"Подсчет записей в базах недоступен: не найден консольный сканер " + scanner + "."},
       "Все 1 файлов успешно установлены.", "Получено 1 файлов.", 0},
      {"a scanner without totals", true, "\n\n", {unavailable, unavailable, unknown},
       "Все 1 файлов успешно установлены.", "Получено 1 файлов.", 0},
      {"a total after only", true, "\n130\n", {unavailable, "Кол-во записей в базах равно 130.", unknown},
       "Все 1 файлов успешно установлены.", "Получено 1 файлов.", 0},
      {"the same records", true, "100\n100\n",
       {"Кол-во записей в базах равно 100.", "Кол-во записей в базах равно 100.", "Новых записей в вирусных базах нет."},
       "1 новых файлов (новых записей нет)", "Получено 1 файлов, в базах новых записей нет.", 0},
      {"new records", true, "100\n130\n",
       {"Кол-во записей в базах равно 100.", "Кол-во записей в базах равно 130.", "Новых записей в вирусных базах: 30."},
       "1 новых файлов (30 новых записей)", "Получено 1 файлов, в базах 30 новых записей.", 0},
      {"fewer records", true, "130\n100\n",
       {"Кол-во записей в базах равно 130.", "Кол-во записей в базах равно 100.",
        "Количество записей в базах уменьшилось на 30"},
       "1 новых файлов (новых записей нет)", "Получено 1 файлов, в базах новых записей нет.", 1},
      {"counting switched off", false, nullptr, {}, "Все 1 файлов успешно установлены.", "Получено 1 файлов.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ui.clear();
    spoken.clear();
    rollbackOffers = 0;
    // Removing the base makes every case install one file. Removing the scanner leaves the nullptr
    // cases without one.
    fs::remove(bases + "drw50001.vdb");
    fs::remove(scanner);
    if (c.totals) {
      installScanner();
      test::writeFile(totals, c.totals);
    }
    // zapinet switches the counting. With it off, no count line is logged at all.
    settings.setChecked("zapinet", c.counting);
    ASSERT_TRUE(runUpdate(mirror));
    std::vector<std::string> lines = ui.logTexts();
    // Only the lines about record counts are kept, so the comparison ignores the rest of the run's
    // log.
    std::erase_if(lines, [](const std::string& line) {
      return !line.starts_with("Кол-во записей") && !line.starts_with("Информация о базах") &&
             !line.starts_with("Новых записей") && !line.starts_with("Количество") &&
             !line.starts_with("Подсчет записей");
    });
    EXPECT_EQ(lines, c.lines);
    EXPECT_THAT(ui.statuses(), ::testing::Contains("1:" + c.result));
    EXPECT_EQ(spoken, std::vector<std::string>{c.speech});
    EXPECT_EQ(rollbackOffers, c.rollbackOffers);
  }
}

} // namespace
} // namespace vex
