/*
 * Tests TCFG, a name=value file of program state, read whole at construction and written on Close.
 * Names match without regard to Latin or Cyrillic case. Close sorts lines by name in the same way
 * and keeps equal names in file order. An empty value is stored as /nil, and a date-time as
 * day.month.year text with an optional time.
 */
#include "settings/tcfg.h"

#include "settings/date_time_text.h"
#include "support/scratch_dir.h"
#include "translit/cp1251.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

using test::ScratchDir;

// The constructor creates a missing file at once, and closing the unchanged empty store leaves it
// empty.
TEST(TCFG, MissingFileIsCreatedEmptyAtOnce) {
  ScratchDir dir;
  const std::string path = dir / "state.cfg";
  TCFG cfg(path);
  ASSERT_TRUE(test::exists(path));
  EXPECT_EQ(test::readFile(path), "");
  cfg.Close();
  EXPECT_EQ(test::readFile(path), "");
}

TEST(TCFG, CloseWritesLinesSortedIgnoringCase) {
  ScratchDir dir;
  const std::string path = dir / "state.cfg";
  {
    TCFG cfg(path);
    cfg.SetValue("b", "2");
    cfg.SetValue("A", "1");
    cfg.WriteString("c", "три");
    cfg.Close();
  }
  // Text is written in the native encoding, so the expected bytes pass through toNativeText.
  EXPECT_EQ(test::readFile(path), toNativeText("A=1\nb=2\nc=три\n")); // cp1251 on Windows
}

TEST(TCFG, ReadsAnExistingFile) {
  ScratchDir dir;
  const std::string path = dir / "state.cfg";
  // CRLF endings are read, a line without = is skipped, and only the first = splits the name from
  // the value.
  test::writeFile(path, "Last=05.03.2024 07:08:09\r\nno equals\r\nPath=C:\\a=b\r\n");
  TCFG cfg(path);
  EXPECT_EQ(cfg.GetValue("path"), "C:\\a=b");
  // GetNames replaces the vector's contents rather than appending, so stale goes.
  std::vector<std::string> names{"stale"};
  cfg.GetNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Last", "Path"}));
  EXPECT_DOUBLE_EQ(cfg.ReadDateTime("last", 0), encodeDateTime(2024, 3, 5, 7, 8, 9));
}

TEST(TCFG, NamesIgnoreLatinAndCyrillicCase) {
  ScratchDir dir;
  TCFG cfg(dir / "state.cfg");
  cfg.SetValue("Обновление", "1");
  cfg.SetValue("LastRun", "2");
  struct Case {
    std::string name, value;
  };
  const Case cases[] = {
      {"Обновление", "1"}, {"ОБНОВЛЕНИЕ", "1"}, {"обновление", "1"},
      {"lastrun", "2"},    {"LASTRUN", "2"},    {"Обновлени", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cfg.GetValue(c.name), c.value) << c.name;
  // Setting a name in another case replaces both its value and its spelling, and the entry keeps
  // its place.
  cfg.SetValue("ОБНОВЛЕНИЕ", "3");
  std::vector<std::string> names;
  cfg.GetNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"ОБНОВЛЕНИЕ", "LastRun"}));
  EXPECT_EQ(cfg.GetValue("обновление"), "3");
}

TEST(TCFG, EmptyValueIsKeptAsAnEntry) {
  ScratchDir dir;
  const std::string path = dir / "state.cfg";
  {
    TCFG cfg(path);
    cfg.WriteString("empty", "");
    EXPECT_EQ(cfg.GetValue("empty"), "");
    EXPECT_EQ(cfg.ReadString("empty", "default"), "");
    EXPECT_EQ(cfg.ReadString("missing", "default"), "default");
    cfg.Close(true);
  }
  // The empty value is written as /nil and read back as empty, which keeps it apart from a missing
  // name that gives the default.
  EXPECT_EQ(test::readFile(path), "empty=/nil\n");
  TCFG again(path);
  EXPECT_EQ(again.ReadString("empty", "default"), "");
}

TEST(TCFG, DateTimesRoundTrip) {
  ScratchDir dir;
  const std::string path = dir / "state.cfg";
  struct Case {
    double value;
    std::string stored;
  };
  // A midnight time is left out of the stored text, so only the date remains.
  const Case cases[] = {
      {encodeDateTime(2024, 3, 5, 7, 8, 9), "05.03.2024 07:08:09"},
      {encodeDateTime(2024, 3, 5, 0, 0, 0), "05.03.2024"},
      {encodeDateTime(1999, 12, 31, 23, 59, 59), "31.12.1999 23:59:59"},
  };
  for (const Case& c : cases) {
    {
      TCFG cfg(path);
      cfg.WriteDateTime("when", c.value);
      cfg.Close();
    }
    EXPECT_EQ(test::readFile(path), "when=" + c.stored + "\n");
    TCFG cfg(path);
    EXPECT_DOUBLE_EQ(cfg.ReadDateTime("WHEN", -1), c.value) << c.stored;
  }
}

TEST(TCFG, ReadDateTimeFallsBackToTheDefault) {
  ScratchDir dir;
  const std::string path = dir / "state.cfg";
  test::writeFile(path, "date=05.03.2024\ntime=7:08:09\nshort=07:08\n"
                        "junk=yesterday\nbad=31.02.2024\nempty=/nil\n");
  TCFG cfg(path);
  struct Case {
    std::string name;
    double value;
  };
  // A time alone falls on day zero of the encoding and may omit seconds. Junk, a day past the
  // month's end, /nil or a missing name give the default.
  const Case cases[] = {
      {"date", encodeDateTime(2024, 3, 5, 0, 0, 0)},
      {"time", encodeDateTime(1899, 12, 30, 7, 8, 9)},
      {"short", encodeDateTime(1899, 12, 30, 7, 8, 0)},
      {"junk", 42.5},
      {"bad", 42.5},
      {"empty", 42.5},
      {"missing", 42.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(cfg.ReadDateTime(c.name, 42.5), c.value) << c.name;
}

TEST(TCFG, SortIsStableForEqualNames) {
  ScratchDir dir;
  const std::string path = dir / "state.cfg";
  // Names equal without regard to case keep their file order after the sort.
  test::writeFile(path, "b=1\nKey=x\nA=2\nKEY=x\nkey=x\n");
  TCFG cfg(path);
  cfg.Close();
  EXPECT_EQ(test::readFile(path), "A=2\nb=1\nKey=x\nKEY=x\nkey=x\n");
}

TEST(TCFG, CloseKeepsTheValueReadForARepeatedName) {
  ScratchDir dir;
  const std::string path = dir / "state.cfg";
  // GetValue returns the first of repeated names, and Close keeps every line; a blank sorts before
  // letters, so "a b" precedes ab.
  test::writeFile(path, "b=2\nB=1\nab=3\na b=4\n");
  TCFG cfg(path);
  ASSERT_EQ(cfg.GetValue("b"), "2");
  cfg.Close();
  EXPECT_EQ(test::readFile(path), "a b=4\nab=3\nb=2\nB=1\n");
  EXPECT_EQ(TCFG(path).GetValue("b"), "2");
}

} // namespace
} // namespace vex
