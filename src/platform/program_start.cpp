#include "platform/program_start.h"

#include "platform/launcher.h"

namespace vex {

void RunAndWait(EventLog& log, const Dialogs& dialogs, const std::string& commandLine, bool hidden,
                const std::string& title) {
  log.WriteLog("RunAdnWait=\"" + commandLine + "\", Hidden=" + (hidden ? "1" : "0") + ", Title=" + title,
               kind::NoError, 1);
  if (platform::runAndWait(platform::splitCommandLine(commandLine)) < 0) {
    dialogs.InfoBox("Невозможно создать процесс.", 255);
    return;
  }
  log.WriteLog("Запущенный процесс \"" + commandLine + "\" завершен.", kind::NoError, 1);
}

void StartProgram(EventLog& log, const std::string& commandLine, int showMode) {
  log.WriteLog("WinExec: \"" + commandLine + "\", show=" + std::to_string(showMode), kind::NoError, 1);
  platform::startDetached(platform::splitCommandLine(commandLine));
}

} // namespace vex
