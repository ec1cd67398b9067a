/*
 * Tests text helpers on paths, path variable expansion with an injected environment lookup, and
 * the system checks for a running process and for the network.
 */
#include "files/path_text.h"
#include "update/system_checks.h"

#include <gtest/gtest.h>

#include <map>

namespace vex {
namespace {

TEST(PathText, UrlFileName) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {{"http://host/bases/drw50001.vdb", "drw50001.vdb"},
               {"c:\\Program Files\\DrWeb\\drweb32.lst", "drweb32.lst"},
               {"mixed/path\\file.zip", "file.zip"},
               {"plain.txt", "plain.txt"},
               {"http://host/", ""}};
  // The name is whatever follows the last slash or backslash, of either kind; a trailing slash
  // leaves an empty name.
  for (const auto& c : cases) EXPECT_EQ(UrlFileName(c.text), c.name) << c.text;
}

TEST(PathText, OneLine) {
  // Only CR LF pairs become a single space. A lone CR or LF is kept, so "\r\r\n" keeps its first
  // CR.
  EXPECT_EQ(OneLine("first\r\nsecond\r\n"), "first second ");
  EXPECT_EQ(OneLine("lone\rcr and\nlf"), "lone\rcr and\nlf");
  EXPECT_EQ(OneLine("\r\r\n"), "\r ");
}

TEST(PathText, ExpandPathVars) {
  // The cases show that the first folder serves VEXBASEPATH, the second serves SYSDIR, and the
  // third serves WINDIR when the environment has none.
  const PathVarFolders folders{"/opt/vexbase/", "/home/u/.local/share/vexbase/system",
                               "/home/u/.config/vexbase/"};
  const std::map<std::string, std::string> env{{"HOME", "/home/u"}, {"WINDIR", "/win"},
                                               {"LOOP", "%LOOP%"}, {"EMPTY", ""}};
  // Unknown names look up as empty text, so "a%UNSET%b" expands to "ab".
  const auto lookup = [&](const std::string& name) {
    const auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
  };
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"%SYSDIR%\\drivers", "/home/u/.local/share/vexbase/system\\drivers"},
      {"%sysdir%/x", "/home/u/.local/share/vexbase/system/x"},
      {"%VEXBASEPATH%data", "/opt/vexbase/data"},
      {"%WINDIR%/fonts", "/win/fonts"}, // the environment wins over the built-in value
      {"%HOME%/bases and %HOME%", "/home/u/bases and /home/u"},
      {"a%UNSET%b", "ab"},
      {"%EMPTY%", ""},
      {"100%", "100%"},
      {"50% off", "50% off"},
      {"%HOME%/100%", "/home/u/100%"},
      {"%LOOP%/x", "%LOOP%/x"}, // a value with percent signs is not expanded again
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPathVars(c.text, folders, lookup), c.expanded) << c.text;

  const PathVarFolders windows{"/opt/vexbase/", "/sys", "/home/u/.config/vexbase/"};
  // With an empty environment, WINDIR falls back to the third folder and loses its trailing
  // delimiter, while VEXBASEPATH above keeps its own.
  EXPECT_EQ(ExpandPathVars("%windir%", windows, [](const std::string&) { return std::string(); }),
            "/home/u/.config/vexbase");
}

TEST(SystemChecks, ProcessRunningFindsThisTestByNameInAnyCase) {
#ifdef _WIN32
  EXPECT_TRUE(ProcessRunning("vexcore_tests.exe"));
  EXPECT_TRUE(ProcessRunning("VEXCORE_TESTS.EXE"));
#else
  EXPECT_TRUE(ProcessRunning("vexcore_tests"));
  EXPECT_TRUE(ProcessRunning("VEXCORE_TESTS"));
#endif
  EXPECT_FALSE(ProcessRunning("drweb32w.exe"));
  // An empty name matches no process.
  EXPECT_FALSE(ProcessRunning(""));
}

TEST(SystemChecks, NetworkCheckCanBeSwitchedOff) { EXPECT_TRUE(NetworkAvailable(true)); }

} // namespace
} // namespace vex
