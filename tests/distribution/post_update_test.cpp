/*
 * Tests the steps run after an update: hanging up dial-up connections through a FakeNmcli, and
 * launching the configured command either waited for or left running. Each test uses
 * EngineFixture's log, dialogs and ui recorders, and compares the logged lines and shown messages
 * with exact expectations. FakeNmcli is given an active list of name:type:device lines, and
 * afterwards reports each call made and what is still active. For a machine without nmcli, PATH is
 * pointed at an empty ScratchDir. The launch tests write marker files or recording programs under
 * the fixture's dir, then check that those files exist or what arguments the programs received.
 */
#include "distribution/post_update.h"
#include "platform/program_start.h"
#include "settings/control_inventory.h"

#include "distribution/fake_nmcli.h"
#include "platform/launcher.h"
#include "support/engine_fixture.h"
#include "support/recording_program.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vex {
namespace {

using Line = test::RecordingUiPort::LogLine;
using test::downCall;
using test::ListCall;
using Clock = std::chrono::steady_clock;

// The single log line expected whenever a hang-up is attempted, whether from DisconnectDialUp with
// its option on or from disconnectAllDialUp: no error, with 2 in its last field.
const Line HangUpLine{"Разрываем соединение", kind::NoError, 2};

class PostUpdateTest : public test::EngineFixture {
protected:
  // A fresh Settings from the control inventory leaves "disconnect" unchecked, and the first test
  // relies on that.
  Settings settings{controlInventory()};
};

TEST_F(PostUpdateTest, DisconnectLeavesConnectionsAloneWhileTheOptionIsOff) {
  test::FakeNmcli nmcli;
  nmcli.setActive("Beeline GPRS:gsm:ttyUSB0\n");

  // With the option off, nothing is logged and nmcli is never run, even though a gsm connection is
  // active.
  DisconnectDialUp(log, settings);
  EXPECT_TRUE(loggedLines().empty());
  EXPECT_TRUE(nmcli.calls().empty());
}

TEST_F(PostUpdateTest, DisconnectHangsUpEveryDialUpConnectionAndWaitsForIt) {
  test::FakeNmcli nmcli;
  // Only the gsm and pppoe entries count as dial-up; the 802-3-ethernet one must be left up.
  nmcli.setActive("Beeline GPRS:gsm:ttyUSB0\nWired:802-3-ethernet:enp3s0\nRostelecom:pppoe:enp3s0\n");
  settings.setChecked("disconnect", true);

  DisconnectDialUp(log, settings);
  // One log line for the whole run, not one per connection.
  EXPECT_EQ(loggedLines(), std::vector<Line>{HangUpLine});
  // Each hang-up is followed by a look at the list until the connection has gone.
  EXPECT_EQ(nmcli.calls(), (std::vector<std::string>{ListCall, downCall("Beeline GPRS"), ListCall,
                                                     downCall("Rostelecom"), ListCall}));
  // Only the wired connection remains, so both dial-up connections really went down.
  EXPECT_EQ(nmcli.active(), "Wired:802-3-ethernet:enp3s0\n");
}

TEST_F(PostUpdateTest, NoActiveConnectionLogsTheOneLine) {
  test::FakeNmcli nmcli;
  nmcli.setActive("Wired:802-3-ethernet:enp3s0\n");
  settings.setChecked("disconnect", true);

  DisconnectDialUp(log, settings);
  EXPECT_EQ(loggedLines(), std::vector<Line>{HangUpLine});
  // The line is logged even with nothing to hang up, and only the list call is made.
  EXPECT_EQ(nmcli.calls(), std::vector<std::string>{ListCall});
}

TEST_F(PostUpdateTest, WithoutNmcliNothingIsLoggedAsAnError) {
  test::ScratchDir emptyFolder;
  // With an empty folder as PATH, nmcli cannot be found; both entry points still log only the
  // no-error hang-up line.
  test::ScopedEnv path("PATH", emptyFolder.path());
  settings.setChecked("disconnect", true);

  DisconnectDialUp(log, settings);
  // disconnectAllDialUp takes no settings, so it runs whatever the "disconnect" option says.
  disconnectAllDialUp(log);
  EXPECT_EQ(loggedLines(), (std::vector<Line>{HangUpLine, HangUpLine}));
}

TEST_F(PostUpdateTest, DisconnectAllIgnoresTheOptionAndGivesUpAfterOneSecond) {
  test::FakeNmcli nmcli;
  nmcli.setActive("Beeline GPRS:gsm:ttyUSB0\nSkylink:cdma:ttyUSB1\n");
  // makeStuck keeps connections up after a down call, so every wait runs to its time-out.
  nmcli.makeStuck();

  const auto start = Clock::now();
  disconnectAllDialUp(log);
  const auto waited = Clock::now() - start;

  EXPECT_EQ(loggedLines(), std::vector<Line>{HangUpLine});
  // Two connections at one second each give at least 2 s; the 4 s ceiling allows for process
  // start-up.
  EXPECT_GE(waited, std::chrono::seconds(2)) << "one second for each of the two connections";
  EXPECT_LT(waited, std::chrono::seconds(4));
  const std::vector<std::string> calls = nmcli.calls();
  // At least the list, two downs and one poll. The list-count bound below allows one first list
  // plus at most 11 polls in each second-long wait.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0], ListCall);
  EXPECT_EQ(calls[1], downCall("Beeline GPRS"));
  // The second connection is still hung up after the first timed out, and exactly once: a stuck
  // connection is not retried.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), downCall("Skylink")), 1);
  // Polled every 100 ms, not more often.
  EXPECT_LE(std::count(calls.begin(), calls.end(), ListCall), 1 + 2 * 11);
}

TEST_F(PostUpdateTest, RunAndWaitReturnsWhenTheProgramHasEnded) {
  const std::string marker = dir / "done";
  // The shell sleeps 0.2 s before writing the marker, so finding the marker on return shows that
  // RunAndWait waited.
  const std::string command = "/bin/sh -c \"sleep 0.2; echo > '" + marker + "'\"";

  // true is the hidden flag, which shows in the log as Hidden=1.
  RunAndWait(log, dialogs, command, true, "Vexbase: Антивирусная проверка.");
  EXPECT_TRUE(test::exists(marker));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{
      {"RunAdnWait=\"" + command + "\", Hidden=1, Title=Vexbase: Антивирусная проверка.", kind::NoError, 1},
      {"Запущенный процесс \"" + command + "\" завершен.", kind::NoError, 1}}));
  // A normal end shows no message to the user.
  EXPECT_TRUE(ui.messages().empty());
}

// A program killed by a signal did start and end: no "cannot start" box.
TEST_F(PostUpdateTest, RunAndWaitOfAKilledProgramReportsItsEnd) {
  // The shell sends SIGKILL to itself through $$, so the process starts and is ended by a signal.
  const std::string command = "/bin/sh -c \"kill -KILL $$\"";
  RunAndWait(log, dialogs, command, false, "Vexbase: Антивирусная проверка.");
  EXPECT_EQ(loggedLines().back(),
            (Line{"Запущенный процесс \"" + command + "\" завершен.", kind::NoError, 1}));
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PostUpdateTest, RunAndWaitOfWhatCannotStartShowsAnErrorBox) {
  // An empty command and a path with nothing at it both fail to start.
  for (const std::string& command : {std::string(), dir / "missing-program"}) {
    // ui.clear also resets the recorded log, which is why each pass expects only its own start
    // line.
    ui.clear();
    RunAndWait(log, dialogs, command, false, "Vexbase: Подсчет кол-ва записей.");
    EXPECT_EQ(loggedLines(), (std::vector<Line>{
        {"RunAdnWait=\"" + command + "\", Hidden=0, Title=Vexbase: Подсчет кол-ва записей.", kind::NoError, 1}}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Невозможно создать процесс.");
    EXPECT_EQ(ui.messages()[0].kind, InfoKind::Error);
  }
}

TEST_F(PostUpdateTest, StartProgramReturnsAtOnceAndReportsNothing) {
  const std::string marker = dir / "started";
  const std::string command = "/bin/sh -c \"echo > '" + marker + "'\"";

  // StartProgram logs under WinExec with the numeric show value; ShowNormal appears as show=1.
  StartProgram(log, command, ShowNormal);
  // StartProgram does not wait, so this polls for the marker up to 100 times 50 ms, 5 s in all.
  for (int i = 0; i < 100 && !test::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(test::exists(marker));

  StartProgram(log, "", ShowNormal);
  // Unlike RunAndWait, an empty or missing command only logs its line and shows no box.
  StartProgram(log, dir / "missing-program", 0);
  EXPECT_EQ(loggedLines(), (std::vector<Line>{
      {"WinExec: \"" + command + "\", show=1", kind::NoError, 1},
      {"WinExec: \"\", show=1", kind::NoError, 1},
      {"WinExec: \"" + dir / "missing-program" + "\", show=0", kind::NoError, 1}}));
  EXPECT_TRUE(ui.messages().empty());
}

// A program the program itself starts gets its arguments as they are; the log shows them as
// one line that reads back into them.
TEST_F(PostUpdateTest, ProgramsStartedWithArgumentsGetThemExactly) {
  // Each awkward name serves as both a folder in the program's path and an argument, so quoting is
  // tested in both places.
  for (const std::string& name : test::AwkwardNames) {
    const std::string waited = dir / name + "/waited";
    const std::string started = dir / name + "/started";
    test::writeRecordingProgram(waited);
    test::writeRecordingProgram(started);
    ui.clear();
    // The vector form passes an empty last argument, which must arrive as an empty argument rather
    // than disappear.
    RunAndWait(log, dialogs, std::vector<std::string>{waited, name, ""}, false, "Vexbase: Подсчет кол-ва записей.");
    StartProgram(log, std::vector<std::string>{started, name}, ShowNormal);
    EXPECT_EQ(test::recordedArguments(waited), (std::vector<std::string>{waited, name, ""}));
    // The started program may still be running, so its record is awaited, while the waited one has
    // already finished.
    EXPECT_EQ(test::awaitRecordedArguments(started), (std::vector<std::string>{started, name}));
    // The log shows the argument vector joined by platform::joinCommandLine.
    const std::string waitedLine = platform::joinCommandLine({waited, name, ""});
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{
                  {"RunAdnWait=\"" + waitedLine + "\", Hidden=0, Title=Vexbase: Подсчет кол-ва записей.", kind::NoError, 1},
                  {"Запущенный процесс \"" + waitedLine + "\" завершен.", kind::NoError, 1},
                  {"WinExec: \"" + platform::joinCommandLine({started, name}) + "\", show=1", kind::NoError, 1}}));
  }
}

// The command after an update is typed by the user: quoted by the rules of command lines, a
// program in any folder gets its arguments; the log shows the text as typed.
TEST_F(PostUpdateTest, ATypedCommandLineIsSplitByItsQuotes) {
  for (const std::string& name : test::AwkwardNames) {
    const std::string program = dir / name + "/scan";
    test::writeRecordingProgram(program);
    // Two spaces before /NR: the run of spaces only separates arguments, so /NR arrives as the
    // third argument.
    const std::string typed = platform::joinCommandLine({program, name}) + "  /NR";
    ui.clear();
    RunAndWait(log, dialogs, typed, false, "Vexbase: Антивирусная проверка.");
    EXPECT_EQ(test::recordedArguments(program), (std::vector<std::string>{program, name, "/NR"})) << typed;
    // The log keeps the typed text exactly, double space included.
    EXPECT_EQ(loggedLines().front().text, "RunAdnWait=\"" + typed + "\", Hidden=0, Title=Vexbase: Антивирусная проверка.");
  }
}

} // namespace
} // namespace vex
