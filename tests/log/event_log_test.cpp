/*
 * Tests EventLog, which sends each line to the window through a UI port and, once a file is open,
 * to that file, filtering each side by kind and level. The fixture records window lines in a
 * RecordingUiPort and counts how often the session header is requested. It reads the file back
 * through lines(), which decodes the text and drops carriage returns. Tests open the file with
 * OpenLogFile, write with WriteLog, and compare what reached the window, the file and a console
 * echo. They cover transliteration, reuse of an old file by size, failed opens and writes from
 * several threads.
 */
#include "log/event_log.h"

#include "translit/cp1251.h"

#include "support/recording_ui_port.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace vex {
namespace {

using test::readFile;
using test::writeFile;

// The lines of a log file as text, whatever the system writes: cp1251 and CR LF on Windows.
std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::istringstream in(decodeText(bytes));
  for (std::string line; std::getline(in, line);) {
    // getline removes only the \n, so a CR left by Windows line ends is stripped here.
    if (line.ends_with('\r')) line.pop_back();
    out.push_back(line);
  }
  return out;
}

class EventLogTest : public ::testing::Test {
protected:
  std::vector<std::string> header{"--- Новый сеанс ---", "header line"};
  int headerRequests = 0;
  test::ScratchDir dir;
  test::RecordingUiPort ui;
  Transliteration translit;
  // The header callback counts its calls, which lets tests check when and how often a session
  // header is produced.
  EventLog log{ui, translit, [this] {
                 ++headerRequests;
                 return header;
               }};
  std::string path = dir / "vexbase.log";

  // The fields are: logging on, file path, size limit in bytes, and rewrite. 2097152 bytes is 2
  // MiB, far above anything these tests write.
  void openFile() { ASSERT_TRUE(log.OpenLogFile({true, path, 2097152, false})); }
  std::vector<std::string> fileLines() {
    // Flushing first puts lines still buffered in the log on disk before the file is read.
    log.flushFile();
    return lines(readFile(path));
  }
};

TEST_F(EventLogTest, FiltersDecideWindowAndFileByKindAndLevel) {
  struct Case {
    const char* name;
    LogKind kind;
    LogLevel level;
    void (*setup)(LogFilters&);
    bool window;
    bool file;
  } cases[] = {
      {"progress at the window level", kind::NoError, 2, [](LogFilters&) {}, true, true},
      {"progress below the window level", kind::NoError, 1, [](LogFilters&) {}, false, true},
      {"error at level 0 with window level 4", kind::Error, 0,
       [](LogFilters& f) { f.windowLevel = 4; }, true, true},
      {"error with ferr ticked", kind::Error, 3,
       [](LogFilters& f) { f.windowIgnored[*logKindIndex(kind::Error)] = true; }, false, true},
      {"error below the file level", kind::Error, 0, [](LogFilters& f) { f.fileLevel = 1; },
       true, false},
      {"misc with fmisc ticked", kind::Misc, 4,
       [](LogFilters& f) { f.windowIgnored[*logKindIndex(kind::Misc)] = true; }, false, true},
      {"event with flevent ticked", kind::Event, 4,
       [](LogFilters& f) { f.fileIgnored[*logKindIndex(kind::Event)] = true; }, true, false},
      {"unknown kind", 7, 4, [](LogFilters&) {}, false, false},
      {"multi-copy at level 3", kind::MultiCopyNoError, 3, [](LogFilters&) {}, true, true},
  };
  openFile();
  // This first line makes the session header appear in the file before any case is measured.
  log.WriteLog("the session header comes before this", kind::Error, 3);
  for (const auto& c : cases) {
    LogFilters filters;
    // Each case starts from default LogFilters changed only by its own setup, so the cases don't
    // affect one another.
    c.setup(filters);
    log.setFilters(filters);
    ui.clear();
    // Only the difference in line count is checked, so lines from earlier cases don't matter.
    const auto before = fileLines().size();
    log.WriteLog(c.name, c.kind, c.level);
    EXPECT_EQ(ui.logLines().size(), c.window ? 1u : 0u) << c.name;
    const auto after = fileLines();
    EXPECT_EQ(after.size() - before, c.file ? 1u : 0u) << c.name;
    if (c.file && !after.empty()) {
      EXPECT_EQ(after.back(), c.name);
    }
  }
}

TEST_F(EventLogTest, WindowLinesCarryKindAndLevel) {
  log.WriteLog("Готово", kind::Event, 2);
  ASSERT_EQ(ui.logLines().size(), 1u);
  EXPECT_EQ(ui.logLines()[0], (test::RecordingUiPort::LogLine{"Готово", kind::Event, 2}));
}

TEST_F(EventLogTest, ConsoleEchoesEveryCallBeforeFiltersAndTransliteration) {
  std::ostringstream console;
  log.setConsoleEcho(&console);
  translit.setMode(true);
  log.WriteLog("Ошибка", kind::Error, 3);
  log.WriteLog("скрыто", 7, 0);
  log.WriteLog("ниже уровня", kind::NoError, 0);
  // The echo prints the kind as a number (Error as 255, NoError as 0), then the level and the
  // untransliterated text. It does this even for lines the filters then drop.
  EXPECT_EQ(console.str(), "[255 : 3] Ошибка \n[7 : 0] скрыто \n[0 : 0] ниже уровня \n");
  // Of the three lines, only the Error one reaches the window, and it arrives transliterated.
  EXPECT_EQ(ui.logTexts(), std::vector<std::string>{"Oshibka"});
}

TEST_F(EventLogTest, TransliteratesWindowAndFileButNotTheSessionHeader) {
  openFile();
  translit.setMode(true);
  log.WriteLog("Обновление", kind::NoError, 2);
  EXPECT_EQ(ui.logTexts().back(), "Obnovlenie");
  // The header lines stay in Cyrillic; only the logged line is transliterated.
  EXPECT_EQ(fileLines(), (std::vector<std::string>{"--- Новый сеанс ---", "header line", "Obnovlenie"}));
}

TEST_F(EventLogTest, SessionHeaderIsWrittenOnceAndOnlyWhenALineReachesTheFile) {
  openFile();
  log.setFilters({.windowLevel = 2, .fileLevel = 3});
  log.WriteLog("only the window", kind::NoError, 2);
  log.WriteLog("filtered out of both", 7, 4);
  // Neither line reached the file, so no header has been requested and the file is still empty.
  EXPECT_EQ(headerRequests, 0);
  EXPECT_TRUE(readFile(path).empty()) << "a run that wrote nothing leaves no header";

  log.WriteLog("first", kind::Error, 3);
  log.WriteLog("second", kind::Error, 3);
  // Two lines in the file produce only one header request.
  EXPECT_EQ(headerRequests, 1);
  EXPECT_EQ(fileLines(), (std::vector<std::string>{"--- Новый сеанс ---", "header line", "first", "second"}));
}

TEST_F(EventLogTest, NothingReachesAFileThatIsNotOpen) {
  log.WriteLog("before the settings", kind::NoError, 2);
  EXPECT_FALSE(log.fileActive());
  // Without an open file, the window still gets the line.
  EXPECT_EQ(ui.logTexts(), std::vector<std::string>{"before the settings"});
  EXPECT_FALSE(test::exists(path));
}

TEST_F(EventLogTest, ReopenAppendsOrStartsAfreshBySizeAndRewrite) {
  const std::string old = "0123456789"; // 10 bytes
  struct Case {
    const char* name;
    std::string content;
    std::int64_t maxSize;
    bool rewrite;
    bool kept;
  } cases[] = {
      {"exactly the limit is appended to", old, 10, false, true},
      {"one byte more starts afresh", old + "X", 10, false, false},
      {"rewrite starts afresh", old, 1000, true, false},
      {"maxlog 0 starts afresh", old, 0, false, false},
      {"maxlog 0 keeps an empty file", "", 0, false, true},
  };
  // An old file is kept and appended to when its size is at most maxSize and rewrite is off. For
  // example, 10 bytes against a limit of 10 is kept, while 11 bytes is not. A limit of 0 therefore
  // keeps only an empty file.
  for (const auto& c : cases) {
    writeFile(path, c.content);
    // A new EventLog with the one-line header H for each case, so each case starts with nothing
    // open.
    EventLog fresh{ui, translit, [] { return std::vector<std::string>{"H"}; }};
    ASSERT_TRUE(fresh.OpenLogFile({true, path, c.maxSize, c.rewrite})) << c.name;
    fresh.WriteLog("new", kind::Error, 3);
    fresh.closeFile();
    // Both sides go through lines(), so encoding and line endings don't affect the comparison.
    EXPECT_EQ(lines(readFile(path)), lines((c.kept ? c.content : std::string()) + "H\nnew\n")) << c.name;
  }
}

TEST_F(EventLogTest, TheRealHeaderDescribesThisComputer) {
  EventLog real{ui, translit};
  ASSERT_TRUE(real.OpenLogFile({true, path, 2097152, false}));
  real.WriteLog("Старт", kind::Event, 2);
  real.closeFile();
  const auto written = lines(readFile(path));
  // The built-in header is 13 lines, with the logged line at index 13.
  ASSERT_EQ(written.size(), 14u);
  EXPECT_EQ(written[0], "--- Новый сеанс ---");
  EXPECT_EQ(written[2], "Информация о сборке: 30.11.2006, 23:07:07.");
  EXPECT_TRUE(written[12].starts_with("Запущен пользователем "));
  EXPECT_EQ(written[13], "Старт");
}

TEST_F(EventLogTest, MissingFileIsCreated) {
  openFile();
  log.WriteLog("x", kind::Error, 3);
  EXPECT_EQ(fileLines().back(), "x");
}

TEST_F(EventLogTest, UnwritableFileGivesOneRedLineAndARunWithoutFile) {
  // windowLevel 4 is set first, yet the error about the file still reaches the window.
  log.setFilters({.windowLevel = 4, .fileLevel = 0});
  const std::string bad = dir / "no-such-folder/vexbase.log";
  // Opening into a folder that does not exist fails and leaves file logging off. It reports a
  // single Error line at level 2.
  EXPECT_FALSE(log.OpenLogFile({true, bad, 2097152, false}));
  EXPECT_FALSE(log.fileActive());
  ASSERT_EQ(ui.logLines().size(), 1u);
  EXPECT_EQ(ui.logLines()[0],
            (test::RecordingUiPort::LogLine{
                "Ошибка при создании файла отчета \"" + bad + "\". Режим будет отключен",
                kind::Error, 2}));
}

TEST_F(EventLogTest, FileLoggingSwitchedOffOpensNothing) {
  // With logging switched off, the call returns false without reporting anything or creating the
  // file.
  EXPECT_FALSE(log.OpenLogFile({false, path, 2097152, false}));
  EXPECT_FALSE(log.fileActive());
  EXPECT_TRUE(ui.logLines().empty());
  EXPECT_FALSE(test::exists(path));
}

TEST_F(EventLogTest, LinesFromManyThreadsStayWhole) {
  openFile();
  constexpr int Threads = 4, PerThread = 500;
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < PerThread; ++i)
        log.WriteLog("thread " + std::to_string(t) + " line " + std::to_string(i), kind::Error, 3);
    });
  for (auto& w : workers) w.join();
  const auto written = fileLines();
  // Four threads write 500 lines each, so the file must hold the header plus exactly 2000 lines.
  // Each must start with "thread ", which shows that no line was merged with another or cut.
  ASSERT_EQ(written.size(), header.size() + Threads * PerThread);
  for (std::size_t i = header.size(); i < written.size(); ++i)
    EXPECT_TRUE(written[i].starts_with("thread ")) << written[i];
  // Every one of the 2000 lines also reaches the window.
  EXPECT_EQ(ui.logLines().size(), std::size_t(Threads * PerThread));
}

} // namespace
} // namespace vex
