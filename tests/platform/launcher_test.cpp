/*
 * Tests how command lines are split, joined and run. splitCommandLine turns a typed line into
 * arguments by double-quote and backslash rules. joinCommandLine quotes arguments so that
 * splitting gives them back. runAndWait, startDetached and openTextFile start recording programs
 * whose received arguments are then read back. The editor tests depend on VISUAL, EDITOR and PATH,
 * which ScopedEnv sets for one scope and restores.
 */
#include "platform/launcher.h"

#include "platform/test_env.h"
#include "support/posix_only.h"
#include "support/recording_program.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace vex::platform {
namespace {

using Args = std::vector<std::string>;

// In these cases, blanks and tabs separate arguments, and double quotes group text even in
// mid-word. Backslashes are literal except before a quote: in "C:\Program Files\\" the two
// backslashes before the closing quote give one. Single quotes and shell characters stay as text,
// and an unclosed quote runs to the end.
TEST(SplitCommandLine, TheRulesOfATypedCommandLine) {
  const struct {
    const char* line;
    Args args;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"scan /NM  /TB-\t/SS-", {"scan", "/NM", "/TB-", "/SS-"}},
      {"\"/opt/dr web/drweb32w.exe\" /NR", {"/opt/dr web/drweb32w.exe", "/NR"}},
      {"/opt/dr\" \"web/x", {"/opt/dr web/x"}},
      {"a \"\" b", {"a", "", "b"}},
      {"C:\\Program Files\\x.exe", {"C:\\Program", "Files\\x.exe"}},
      {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"\"a \\\\\\\" b\"", {"a \\\" b"}},
      {"'single quotes' stay", {"'single", "quotes'", "stay"}},
      {"$HOME `id` ~", {"$HOME", "`id`", "~"}},
      {"\"unclosed quote", {"unclosed quote"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

TEST(JoinCommandLine, ReadsBackIntoTheSameArguments) {
  EXPECT_EQ(joinCommandLine({"/opt/drweb/drwebwcl.exe", "/NR", "/RP+/tmp/report"}),
            "/opt/drweb/drwebwcl.exe /NR /RP+/tmp/report");
  // An empty argument is written as a pair of quotes so that it survives a split, as the case a ""
  // b shows.
  EXPECT_EQ(joinCommandLine({"/opt/dr web/drweb32w.exe", ""}), "\"/opt/dr web/drweb32w.exe\" \"\"");
  Args awkward = test::AwkwardNames;
  // Backslash runs, a blank after a trailing backslash and a tab are the inputs where quoting and
  // backslash doubling interact.
  awkward.insert(awkward.end(), {"", "\\", "\\\\\"", "ends in blank\\ ", "tab\there", "/plain/path"});
  for (const std::string& arg : awkward)
    EXPECT_EQ(splitCommandLine(joinCommandLine({arg})), Args{arg}) << arg;
  // Joined together, the arguments must also keep their boundaries, not just each one alone.
  EXPECT_EQ(splitCommandLine(joinCommandLine(awkward)), awkward);
}

class StartedProgramTest : public ::testing::Test {
protected:
  test::ScratchDir dir;
};

// Each path and argument reaches the program exactly, waited for or not.
TEST_F(StartedProgramTest, ArgumentsArriveExactly) {
  // Each name becomes a folder in the program's own path, so the awkward characters reach argv[0]
  // as well as the later arguments.
  for (const std::string& name : test::namesThisSystemAllows(test::AwkwardNames)) {
    const std::string waited = dir / name + "/waited";
    const std::string detached = dir / name + "/detached";
    test::writeRecordingProgram(waited);
    test::writeRecordingProgram(detached);
    Args tail = {name, dir / name, "", "two words"};
    tail.insert(tail.end(), test::AwkwardNames.begin(), test::AwkwardNames.end());

    Args argv = {waited};
    argv.insert(argv.end(), tail.begin(), tail.end());
    // The waited run has finished before its record is read directly; the detached run below needs
    // awaitRecordedArguments to wait for its record.
    EXPECT_EQ(runAndWait(argv), 0) << name;
    EXPECT_EQ(test::recordedArguments(waited), argv) << name;

    argv.front() = detached;
    ASSERT_TRUE(startDetached(argv)) << name;
    EXPECT_EQ(test::awaitRecordedArguments(detached), argv) << name;
  }
}

TEST_F(StartedProgramTest, WhatCannotStartIsReported) {
  // An empty argument list and a missing program both give -1 instead of an exit status.
  EXPECT_EQ(runAndWait({}), -1);
  EXPECT_EQ(runAndWait({dir / "missing"}), -1);
  EXPECT_FALSE(startDetached({dir / "missing"}));
}

// The editor variable is a command line the user typed; the file is one argument after it.
TEST_F(StartedProgramTest, TextFilesOpenInTheEditorTheUserChose) {
  SKIP_ON_WINDOWS(test::NoEditorVariables);
  // VISUAL is removed so that only EDITOR is set for these cases.
  const test::ScopedEnv noVisual("VISUAL", std::nullopt);
  for (const std::string& name : test::AwkwardNames) {
    const std::string editor = dir / name + "/editor";
    const std::string file = dir / name + "/vexbase.log";
    test::writeRecordingProgram(editor);
    // The variable holds a joined command line, so an editor path with blanks or quotes must be
    // split back into the path and --wait before the file is appended.
    const test::ScopedEnv chosen("EDITOR", joinCommandLine({editor, "--wait"}));
    ASSERT_TRUE(openTextFile(file)) << name;
    EXPECT_EQ(test::awaitRecordedArguments(editor), (Args{editor, "--wait", file})) << name;
  }
}

// Standard input away from a terminal for one scope, as for a program started from the desktop.
class StdinNotATerminal {
public:
  // The original standard input is duplicated first, so the destructor can put it back after
  // /dev/null has taken its place.
  StdinNotATerminal() : m_saved(::dup(STDIN_FILENO)) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::close(null);
  }
  ~StdinNotATerminal() {
    ::dup2(m_saved, STDIN_FILENO);
    ::close(m_saved);
  }
  // Copying is deleted because two copies would restore and close the same saved descriptor twice.
  StdinNotATerminal(const StdinNotATerminal&) = delete;
  StdinNotATerminal& operator=(const StdinNotATerminal&) = delete;

private:
  int m_saved;
};

TEST_F(StartedProgramTest, WithNothingToShowAFileTheProgramsTriedAreNamed) {
  SKIP_ON_WINDOWS(test::NoEditorVariables);
  // Standard input stays on /dev/null for the whole test, and PATH names only the empty scratch
  // folder, so no program can be found through PATH.
  const StdinNotATerminal desktop;
  const test::ScopedEnv emptyPath("PATH", dir.path());
  const test::ScopedEnv noVisual("VISUAL", std::nullopt);
  {
    const test::ScopedEnv noEditor("EDITOR", std::nullopt);
    std::string whyNot;
    EXPECT_FALSE(openTextFile(dir / "vexbase.log"));
    EXPECT_FALSE(showTextFile(dir / "vexbase.log", whyNot));
    // With neither variable set, the message names only xdg-open and says that both variables are
    // unset.
    EXPECT_EQ(whyNot, "не найдены или не запускаются xdg-open; $VISUAL и $EDITOR не заданы");
  }
  const test::ScopedEnv missingEditor("EDITOR", "my-editor --wait");
  std::string whyNot;
  EXPECT_FALSE(showTextFile(dir / "vexbase.log", whyNot));
  // With EDITOR set, its first word is tried before xdg-open, and both are named as not found.
  EXPECT_EQ(whyNot, "не найдены или не запускаются my-editor, xdg-open");
}

} // namespace
} // namespace vex::platform
