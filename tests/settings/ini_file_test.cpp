/*
 * Tests IniFile, which loads a settings file, a missing file reading as empty and Windows-1251
 * bytes being decoded. Section and key names are looked up without regard to case. Writing keeps
 * every other line, comment and blank as it was, eraseSection drops a whole section, and save can
 * restrict the file to its owner. quoteIfNeeded and parseWholeNumber are checked as the helpers
 * that store values so they read back unchanged and read whole numbers in decimal or hexadecimal.
 */
#include "settings/ini_file.h"

#include "support/scratch_dir.h"
#include "support/posix_only.h"
#include "translit/cp1251.h"

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

namespace vex {
namespace {

using test::ScratchDir;

// Writes the text to test.ini in the scratch folder and loads it back, so each test starts from
// exact file content.
IniFile iniOf(const ScratchDir& dir, std::string_view text) {
  test::writeFile(dir / "test.ini", text);
  return IniFile::load(dir / "test.ini");
}

TEST(IniFile, ReadsValues) {
  ScratchDir dir;
  // The file mixes CRLF and LF line ends. It has a key before any section, which is ignored, and
  // blanks around names and values, which are trimmed. Quotes are stripped only as one pair
  // enclosing the whole value. Comment lines starting with ';', even indented, lines without '='
  // and lines with an empty name are skipped. A section header is trimmed inside its brackets, and
  // text after ']' is ignored.
  const IniFile ini = iniOf(dir,
                            "top=ignored before any section\r\n"
                            "[Main]\r\n"
                            "plain=value\r\n"
                            "  spaced  =   inner  blanks  \r\n"
                            "quoted=\"  kept blanks  \"\r\n"
                            "open=\"only opening\r\n"
                            "close=only closing\"\r\n"
                            "lone=\"\r\n"
                            "pair=\"\"\r\n"
                            "inner=a \"b\" c\r\n"
                            "twice=\"\"x\"\"\r\n"
                            "empty=\r\n"
                            "eq=a=b\r\n"
                            "dup=first\r\n"
                            "DUP=second\r\n"
                            ";comment=not a key\r\n"
                            "  ; indented=comment\r\n"
                            "no equals sign\r\n"
                            "=no name\r\n"
                            "[ Other ] trailing text\n"
                            "plain=other\n");
  struct Case {
    std::string section, key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"Main", "plain", "value"},
      {"Main", "spaced", "inner  blanks"},
      {"Main", "quoted", "  kept blanks  "},
      {"Main", "open", "\"only opening"},
      {"Main", "close", "only closing\""},
      {"Main", "lone", "\""},
      {"Main", "pair", ""},
      {"Main", "inner", "a \"b\" c"},
      {"Main", "twice", "\"x\""},
      {"Main", "empty", ""},
      {"Main", "eq", "a=b"},
      {"Main", "dup", "first"},
      {"MAIN", "PLAIN", "value"},
      {"main", "Dup", "first"},
      {"Main", ";comment", std::nullopt},
      {"Main", "no equals sign", std::nullopt},
      {"Main", "", std::nullopt},
      {"Main", "missing", std::nullopt},
      {"Main", "top", std::nullopt},
      {"", "top", std::nullopt},
      {"Other", "plain", "other"},
      {"other", "PLAIN", "other"},
      {"Missing", "plain", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.read(c.section, c.key), c.value) << c.section << '/' << c.key;
  EXPECT_TRUE(ini.hasSection("main"));
  EXPECT_TRUE(ini.hasSection("OTHER"));
  EXPECT_FALSE(ini.hasSection("Missing"));
  // Keys come in file order, and the repeated DUP is not listed a second time.
  EXPECT_EQ(ini.keys("MAIN"), (std::vector<std::string>{"plain", "spaced", "quoted", "open",
                                                         "close", "lone", "pair", "inner",
                                                         "twice", "empty", "eq", "dup"}));
  EXPECT_EQ(ini.keys("Missing"), std::vector<std::string>{});
}

TEST(IniFile, MissingFileReadsAsEmpty) {
  ScratchDir dir;
  const IniFile ini = IniFile::load(dir / "absent.ini");
  EXPECT_FALSE(ini.hasSection("Main"));
  EXPECT_EQ(ini.read("Main", "key"), std::nullopt);
}

TEST(IniFile, ReadsWindows1251) {
  ScratchDir dir;
  // "[Настройки]\r\nпуть=C:\Базы\r\n" as the Windows program writes it.
  const IniFile ini = iniOf(dir, "[\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8]\r\n"
                                 "\xEF\xF3\xF2\xFC=C:\\\xC1\xE0\xE7\xFB\r\n");
  // The names are looked up in UTF-8, so load has converted the Windows-1251 bytes.
  EXPECT_EQ(ini.read("Настройки", "путь"), "C:\\Базы");
}

TEST(IniFile, WritesKeepingOtherText) {
  ScratchDir dir;
  const std::string before = "; settings of the program\n"
                             "\n";
  const std::string first = "[First]\n"
                            "; about a\n"
                            "a = 1\n"
                            "\n";
  const std::string third = "[Third]\n"
                            "  odd   spacing   =  \"kept\"  \n"
                            "no equals sign\n"
                            "; trailing comment\n";
  IniFile ini = iniOf(dir, before + first +
                               "[Second]\n"
                               "x=old\n"
                               "; between\n"
                               "y=2\n"
                               "\n" +
                               third);
  // An existing key is changed in place and keeps its spelling from the file ("x"), even though it
  // is written as "X". A new key in an existing section goes after that section's last key, ahead
  // of its trailing blank line. A section not yet in the file is appended at the end.
  ini.write("SECOND", "X", "new");
  ini.write("second", "z", "3");
  ini.write("Fourth", "k", "v");
  ASSERT_TRUE(ini.save(dir / "test.ini", false));
  EXPECT_EQ(test::readFile(dir / "test.ini"), before + first +
                                                  "[Second]\n"
                                                  "x=new\n"
                                                  "; between\n"
                                                  "y=2\n"
                                                  "z=3\n"
                                                  "\n" +
                                                  third +
                                                  "[Fourth]\n"
                                                  "k=v\n");
}

TEST(IniFile, NewKeyPlacement) {
  struct Case {
    std::string section, expected;
  };
  // The new key goes after the last non-blank line of the section. A comment that follows a blank
  // line is taken as belonging to the next section, so in the last case k=v goes before the blank
  // and "; about B" stays above [B].
  const Case cases[] = {
      {"[A]\n", "[A]\nk=v\n"},
      {"[A]\n\n\n", "[A]\nk=v\n\n\n"},
      {"[A]\n; about A\n\n", "[A]\n; about A\nk=v\n\n"},
      {"[A]\na=1\n\n; about B\n", "[A]\na=1\nk=v\n\n; about B\n"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    IniFile ini = iniOf(dir, c.section + "[B]\n");
    ini.write("A", "k", "v");
    ASSERT_TRUE(ini.save(dir / "test.ini", false));
    EXPECT_EQ(test::readFile(dir / "test.ini"), c.expected + "[B]\n") << c.section;
  }
}

TEST(IniFile, EraseAndRewriteOneSection) {
  ScratchDir dir;
  const std::string other = "[Other]\n; keep me\nk=v\n\n";
  IniFile ini = iniOf(dir, "[Main]\nold=1\ngone=2\n\n" + other + "[main]\ncopy=3\n");
  // Erasing is case-insensitive and removes both the [Main] and the [main] sections, together with
  // their trailing blank line. Writing afterwards appends a fresh section at the end of the file.
  ini.eraseSection("MAIN");
  EXPECT_FALSE(ini.hasSection("Main"));
  ini.write("Main", "new", "1");
  ini.write("Main", "more", "two words");
  ASSERT_TRUE(ini.save(dir / "test.ini", false));
  EXPECT_EQ(test::readFile(dir / "test.ini"), other + "[Main]\nnew=1\nmore=two words\n");
  const IniFile back = IniFile::load(dir / "test.ini");
  EXPECT_EQ(back.keys("Main"), (std::vector<std::string>{"new", "more"}));
  EXPECT_EQ(back.read("Main", "old"), std::nullopt);
}

// Save turns CRLF into LF and writes the system's own text encoding, which toNativeText gives for
// the expected content.
TEST(IniFile, SavesUtf8WithUnixLineEnds) {
  ScratchDir dir;
  IniFile ini = iniOf(dir, "[Main]\r\na=1\r\n");
  ini.write("Main", "путь", "Базы");
  ASSERT_TRUE(ini.save(dir / "test.ini", false));
  // In the system's own text: cp1251 on Windows.
  EXPECT_EQ(test::readFile(dir / "test.ini"), toNativeText("[Main]\na=1\nпуть=Базы\n"));
}

// The file starts as 0644 and saving with the owner-only flag set leaves it at 0600. Using 07777
// in the check also catches set-id and sticky bits.
TEST(IniFile, OwnerOnlyFileMode) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  ScratchDir dir;
  const std::string path = dir / "test.ini";
  test::writeFile(path, "[Main]\n");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  IniFile ini = IniFile::load(path);
  ini.write("Main", "password", "secret");
  ASSERT_TRUE(ini.save(path, true));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(IniFile::load(path).read("Main", "password"), "secret");
}

// A folder made read-only keeps files from being written in it on POSIX only.
#ifndef _WIN32
TEST(IniFile, FailedSaveLeavesTheOldFile) {
  // A folder with mode 0500 cannot take new files, so save returns false and the old content stays
  // as it was.
  ScratchDir dir;
  const std::string folder = dir / "locked";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  test::writeFile(folder + "/test.ini", "[Main]\na=old\n");
  IniFile ini = IniFile::load(folder + "/test.ini");
  ini.write("Main", "a", "new");
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  test::WithoutPermissionOverride asUser;
  EXPECT_FALSE(ini.save(folder + "/test.ini", true));
  EXPECT_EQ(test::readFile(folder + "/test.ini"), "[Main]\na=old\n");
}
#endif

TEST(IniFile, QuotedValuesReadBackUnchanged) {
  struct Case {
    std::string value, stored;
  };
  // A value is quoted only when it has a leading or trailing blank or tab, or when it both starts
  // and ends with a quote. A value like "\"open" is stored bare, because reading strips only a
  // matching pair.
  const Case cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"inner blanks", "inner blanks"},
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\t\""},
      {"\"enclosed\"", "\"\"enclosed\"\""},
      {"\"a b\",\"c\"", "\"\"a b\",\"c\"\""},
      {"\"open", "\"open"},
      {"\"", "\""},
      {"a \"b\"", "a \"b\""},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(IniFile::quoteIfNeeded(c.value), c.stored) << c.value;
    IniFile ini;
    ini.write("Main", "key", c.value);
    ASSERT_TRUE(ini.save(dir / "test.ini", false));
    EXPECT_EQ(IniFile::load(dir / "test.ini").read("Main", "key"), c.value) << c.value;
  }
}

TEST(IniFile, ParsesWholeNumbers) {
  struct Case {
    std::string text;
    std::optional<long long> value;
  };
  // Decimal numbers may have a sign, surrounding blanks and leading zeros. Hexadecimal needs a "$"
  // or "0x" prefix, and a sign may come before "$". The full long long range is accepted and one
  // past either end is rejected, as are bare hex digits ("1F"), fractions, exponents and inner
  // blanks.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"  17  ", 17},
      {"\t-3\t", -3},
      {"007", 7},
      {"$1F", 31},
      {"$ff", 255},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-$10", -16},
      {"9223372036854775807", 9223372036854775807LL},
      {"-9223372036854775808", std::numeric_limits<long long>::min()},
      {"$7FFFFFFFFFFFFFFF", 9223372036854775807LL},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"$8000000000000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"1F", std::nullopt},
      {"1.5", std::nullopt},
      {"1 2", std::nullopt},
      {"- 1", std::nullopt},
      {"--1", std::nullopt},
      {"12abc", std::nullopt},
      {"$G", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const Case& c : cases) {
    // The value is set to 12345 beforehand, but it is read only when parsing succeeds, so the test
    // does not check what a failed parse leaves there.
    long long value = 12345;
    const bool ok = IniFile::parseWholeNumber(c.text, value);
    EXPECT_EQ(ok ? std::optional(value) : std::nullopt, c.value) << '"' << c.text << '"';
  }
}

} // namespace
} // namespace vex
