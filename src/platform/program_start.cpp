/*
 * Starts programs and logs each start in the EventLog, either waiting for the program to end or
 * leaving it detached. Each public function takes argv or a typed command line and gets the other
 * form through the launcher's join or split. It passes both to a helper: argv to run, and the text
 * for the log.
 */
#include "platform/program_start.h"

#include "platform/launcher.h"

namespace vex {

namespace {

void runAndWaitShown(EventLog& log, const Dialogs& dialogs, const std::vector<std::string>& argv,
                     const std::string& shown, bool hidden, const std::string& title) {
  log.WriteLog("RunAdnWait=\"" + shown + "\", Hidden=" + (hidden ? "1" : "0") + ", Title=" + title, kind::NoError, 1);
  // A negative result means no process was created: the user sees a box, and no completion line is
  // logged.
  if (platform::runAndWait(argv, {.showMode = ShowNormal, .hidden = hidden, .title = title}) < 0) {
    dialogs.InfoBox("Невозможно создать процесс.", 255);
    return;
  }
  log.WriteLog("Запущенный процесс \"" + shown + "\" завершен.", kind::NoError, 1);
}

void startProgramShown(EventLog& log, const std::vector<std::string>& argv, const std::string& shown, int showMode) {
  log.WriteLog("WinExec: \"" + shown + "\", show=" + std::to_string(showMode), kind::NoError, 1);
  // Nothing is checked after the call, so the log line is written whether or not the program
  // started.
  platform::startDetached(argv, {.showMode = showMode, .hidden = false, .title = {}});
}

} // namespace

void RunAndWait(EventLog& log, const Dialogs& dialogs, const std::vector<std::string>& argv, bool hidden,
                const std::string& title) {
  runAndWaitShown(log, dialogs, argv, platform::joinCommandLine(argv), hidden, title);
}

void RunAndWait(EventLog& log, const Dialogs& dialogs, const std::string& commandLine, bool hidden,
                const std::string& title) {
  runAndWaitShown(log, dialogs, platform::splitCommandLine(commandLine), commandLine, hidden, title);
}

void StartProgram(EventLog& log, const std::vector<std::string>& argv, int showMode) {
  startProgramShown(log, argv, platform::joinCommandLine(argv), showMode);
}

void StartProgram(EventLog& log, const std::string& commandLine, int showMode) {
  startProgramShown(log, platform::splitCommandLine(commandLine), commandLine, showMode);
}

} // namespace vex
