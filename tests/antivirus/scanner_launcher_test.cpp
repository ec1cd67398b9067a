/*
 * Tests how scan items become scanner command lines and how such a command reaches a started
 * program. item() looks up an entry of ScanItems by name, and context() supplies a fixed folder
 * and drive set. From these, scanCommand builds an argument vector: the program path first, then
 * the targets, then the switches. Setting consoleScanner or scannerFindsDrives, or adding
 * removable and optical drives, changes the command or decides whether there is one at all. The
 * fixture test writes a recording program at the scanner path, starts the command through
 * StartProgram, and compares both what the program received and what the log shows.
 */
#include "antivirus/scanner_launcher.h"

#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/program_start.h"
#include "support/engine_fixture.h"
#include "support/posix_only.h"
#include "support/recording_program.h"

#include <gmock/gmock.h>

namespace vex {
namespace {

using Args = std::vector<std::string>;

// The scanners in the anti-virus folder of context(), joined by the system's delimiter.
const std::string GuiScanner = std::string("/opt/dr web") + platform::PathDelimiter + "drweb32w.exe";
// Both paths join folder and file with PathDelimiter rather than a literal slash, so the expected
// commands hold whatever delimiter the system uses.
const std::string ConsoleScanner = std::string("/opt/dr web") + platform::PathDelimiter + "drwebwcl.exe";

// A linear search of ScanItems by name. An unknown name throws logic_error carrying that name, so
// a mistyped item fails the test loudly instead of matching a wrong entry.
const ScanItem& item(const char* name) {
  for (const ScanItem& scan : ScanItems)
    if (std::string(scan.name) == name) return scan;
  throw std::logic_error(name);
}

// The folder and drive names contain spaces, which checks that each path stays a single argument.
// systemFolder keeps its trailing slash, and it appears exactly so in N26's command.
ScanContext context() {
  ScanContext c;
  c.antivirusFolder = "/opt/dr web";
  c.localDrives = {"/", "/home data"};
  c.systemFolder = "/usr/";
  c.systemDrive = "/";
  return c;
}

TEST(ScannerLauncher, CommandsOfTheItems) {
  ScanContext c = context();
  EXPECT_EQ(scanCommand(item("N23"), c), (Args{GuiScanner, "/NM", "/TB-", "/TM-", "/TS-", "/SS-", "/NR"}));
  EXPECT_EQ(scanCommand(item("N26"), c),
            (Args{GuiScanner, "/usr/", "/TB", "/TM", "/TS", "/UP", "/AR-", "/HA-", "/FM", "/SS-", "/NR"}));
  EXPECT_EQ(scanCommand(item("N28"), c), (Args{GuiScanner, "/", "/home data", "/TB", "/TM", "/TS", "/UP",
                                               "/AR-", "/HA-", "/FM", "/SS-", "/NR"}));
  EXPECT_EQ(scanCommand(item("N33"), c), (Args{GuiScanner, "A:", "/NM", "/TB", "/TM-", "/TS-", "/UP",
                                               "/AR", "/HA-", "/AL", "/PF", "/SS-", "/NR"}));
  // With scannerFindsDrives set, N29's command carries "*" as its only target in place of the
  // listed local drives.
  c.scannerFindsDrives = true;
  EXPECT_EQ(scanCommand(item("N29"), c), (Args{GuiScanner, "*", "/TB", "/TM", "/TS", "/AR", "/AL", "/UP",
                                               "/ML", "/HA-", "/SS-", "/NR"}));
}

// consoleScanner only swaps in the console program for items that are not plain starts. N23 still
// gets the windowed scanner, while N25 gets the console one with /WA appended after the other
// switches.
TEST(ScannerLauncher, TheConsoleScannerExceptForThePlainStarts) {
  ScanContext c = context();
  c.consoleScanner = true;
  EXPECT_EQ(scanCommand(item("N23"), c), (Args{GuiScanner, "/NM", "/TB-", "/TM-", "/TS-", "/SS-", "/NR"}));
  EXPECT_EQ(scanCommand(item("N25"), c),
            (Args{ConsoleScanner, "/TB", "/TM", "/TS", "/UP", "/SS-", "/NR", "/WA"}));
}

TEST(ScannerLauncher, RemovableAndOpticalItemsNeedSuchDrives) {
  ScanContext c = context();
  // The context's removable and optical lists are empty here, so N34 and N35 give nullopt rather
  // than a command with no targets.
  EXPECT_EQ(scanCommand(item("N34"), c), std::nullopt);
  EXPECT_EQ(scanCommand(item("N35"), c), std::nullopt);
  c.removableDrives = {"/media/stick"};
  c.opticalDrives = {"/media/cdrom"};
  EXPECT_EQ(scanCommand(item("N36"), c), (Args{GuiScanner, "/media/stick", "/NM", "/TB", "/TM-", "/TS-",
                                               "/UP", "/AR-", "/HA-", "/FM", "/SS-", "/NR"}));
  EXPECT_EQ(scanCommand(item("N37"), c), (Args{GuiScanner, "/media/cdrom", "/NM", "/TB", "/TM-", "/TS-",
                                               "/UP", "/AR-", "/HA-", "/FM", "/SS-", "/NR"}));
}

// The scanner, in a folder of any name, gets every drive as one argument of its own, and the
// log shows the command as one line.
class ScannerStartTest : public test::EngineFixture {};

TEST_F(ScannerStartTest, TheScannerGetsItsArgumentsExactly) {
  // Each awkward name this file system allows becomes both the scanner's folder and a drive path.
  // This checks quoting in the program path and in an argument.
  for (const std::string& name : test::namesThisSystemAllows(test::AwkwardNames)) {
    ScanContext c = context();
    c.antivirusFolder = dir / name;
    c.localDrives = {"/", "/media/" + name};
    const std::string scanner = dir / name + "/drweb32w.exe";
    test::writeRecordingProgram(scanner);
    const Args command = *scanCommand(item("N28"), c);
    ui.clear();
    StartProgram(log, command, ShowNormal);
    EXPECT_EQ(test::awaitRecordedArguments(scanner), command) << name;
    // Index 2 is the second local drive: index 0 is the scanner and index 1 is "/".
    EXPECT_EQ(command[2], "/media/" + name);
    // show=1 is how the log records the ShowNormal passed to StartProgram, and the whole command
    // must come back as one joined line.
    EXPECT_EQ(logged(), Args{"WinExec: \"" + platform::joinCommandLine(command) + "\", show=1"});
  }
}

} // namespace
} // namespace vex
