/*
 * Installs and removes the per-user systemd service and timer that run this program's daily
 * internet update, reporting each step on out and err. On Windows both entry points only print an
 * error and return the failure code. On Linux the time is checked first, then the program path;
 * then the unit folder is created and both unit files are written. Only after that is the user's
 * service manager asked to reload and enable the timer, and a failure there does not change the
 * success exit code. Removal disables first, then deletes the wants link and the files, and
 * reloads only if the disable worked.
 */
#include "app/update_timer.h"

#include "app/exit_codes.h"
#include "automation/systemd_units.h"
#include "core/error_text.h"
#include "files/file_info.h"
#include "platform/launcher.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "settings/date_time_text.h"
#include "translit/text_file.h"

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace vex {

#ifdef _WIN32
int installUpdateTimer(const std::string&, std::ostream&, std::ostream& err) {
  err << "Таймеры systemd есть только в Linux; в Windows обновление по расписанию задает страница планировщика.\n";
  return exit_code::Failed;
}
// Removal gives the same refusal as install, passing an empty time that the Windows install never
// reads.
int removeUpdateTimer(std::ostream& out, std::ostream& err) { return installUpdateTimer({}, out, err); }
#else
namespace {

using Command = std::vector<std::string>;

// Prefixes the arguments with systemctl --user: {"daemon-reload"} becomes systemctl --user
// daemon-reload.
Command userSystemctl(std::initializer_list<std::string> arguments) {
  Command command{"systemctl", "--user"};
  command.insert(command.end(), arguments);
  return command;
}

// Runs the commands in order. The user's service manager may be missing (no login session,
// a container, no systemd at all): then the units are written or removed all the same, and
// at the first command that fails the user learns what to run once the manager is there.
bool tellServiceManager(const std::vector<Command>& commands, const std::vector<Command>& toRunLater,
                        std::ostream& out, std::ostream& err) {
  // Stops at the first failing command, so a failed daemon-reload means enable is never tried.
  for (const Command& command : commands) {
    const int code = platform::runAndWait(command);
    if (code == 0) {
      out << "Выполнено: " << platform::joinCommandLine(command) << '\n';
      continue;
    }
    // A code of -1 is reported as systemctl missing; any other nonzero value is shown as its exit
    // code.
    err << "Не удалось выполнить \"" << platform::joinCommandLine(command) << "\": "
        << (code == -1 ? std::string("программа systemctl не найдена") : "код завершения " + std::to_string(code))
        << ". Когда будет доступен менеджер служб пользователя (systemd --user), выполните:\n";
    // The advice lists every command of toRunLater, including any that already succeeded in this
    // loop.
    for (const Command& later : toRunLater) err << "  " << platform::joinCommandLine(later) << '\n';
    return false;
  }
  return true;
}

// "H:MM" or "HH:MM" within a day, as "HH:MM"; empty for anything else.
std::string checkedTimeOfDay(const std::string& text) {
  const auto parts = parseTimeOfDay(text);
  // A second colon, as in "07:30:15", is rejected here, whatever parseTimeOfDay makes of it.
  if (!parts || text.find(':') != text.rfind(':')) return {};
  // Seconds are set to zero and only the first five characters are kept, so "7:05" comes out as
  // "07:05".
  return formatTimeOfDay((*parts)[0], (*parts)[1], 0).substr(0, 5);
}

bool writeUnit(const std::string& path, const std::string& text, std::ostream& out, std::ostream& err) {
  if (!writeTextFile(path, text)) {
    // errno is read straight after the failed write, before another call can change it.
    err << "Не удалось записать файл '" << path << "': " << systemErrorText(errno) << ".\n";
    return false;
  }
  out << "Записан файл '" << path << "'.\n";
  return true;
}

} // namespace

int installUpdateTimer(const std::string& timeOfDay, std::ostream& out, std::ostream& err) {
  // An empty argument selects DefaultUpdateTime; the error message still echoes the text exactly
  // as it was given.
  const std::string at = checkedTimeOfDay(timeOfDay.empty() ? DefaultUpdateTime : timeOfDay);
  if (at.empty()) {
    err << "Неверное время таймера обновления: \"" << timeOfDay << "\". Укажите время как ЧЧ:ММ, например "
        << DefaultUpdateTime << ".\n";
    return exit_code::BadCommandLine;
  }
  const std::string program = platform::programFile();
  const std::optional<std::string> executable = systemdExecutable(program);
  if (!executable) {
    err << "systemd не запускает программу по пути '" << program << "': в нем есть кавычки, обратная косая черта "
        << "или управляющие символы. Переместите программу в другую папку.\n";
    return exit_code::Failed;
  }
  const std::string folder = platform::systemdUserUnitDir();
  std::error_code error;
  // create_directories treats an existing folder as no error, so a repeated install passes this
  // step.
  std::filesystem::create_directories(platform::nativePath(folder), error);
  if (error) {
    err << "Не удалось создать папку '" << folder << "': " << errorCodeText(error) << ".\n";
    return exit_code::Failed;
  }
  // The service file is written before the timer file. If the service write fails, no timer file
  // is written; if the timer write fails, the service file stays.
  if (!writeUnit(folder + UpdateServiceUnitName, updateServiceUnit(*executable), out, err) ||
      !writeUnit(folder + UpdateTimerUnitName, updateTimerUnit(at), out, err))
    return exit_code::Failed;
  out << "Обновление баз из интернета назначено на " << at << " каждый день.\n";
  // daemon-reload comes first so the manager sees the new or changed unit files before enable
  // --now starts the timer.
  const std::vector<Command> commands = {userSystemctl({"daemon-reload"}),
                                         userSystemctl({"enable", "--now", UpdateTimerUnitName})};
  // The result is ignored: the install counts as done once both files are written, and the printed
  // advice covers enabling.
  tellServiceManager(commands, commands, out, err);
  return exit_code::Success;
}

int removeUpdateTimer(std::ostream& out, std::ostream& err) {
  const std::string folder = platform::systemdUserUnitDir();
  // The call is a no-op success only when neither file exists; a single leftover file is enough to
  // go on with the removal.
  if (!entryExists(folder + UpdateTimerUnitName) && !entryExists(folder + UpdateServiceUnitName)) {
    out << "Таймер обновления не установлен: в '" << folder << "' нет " << UpdateTimerUnitName << ".\n";
    return exit_code::Success;
  }
  const Command reload = userSystemctl({"daemon-reload"});
  // If disable fails, the only advice is a reload, because the unit files are removed below.
  const bool managed = tellServiceManager({userSystemctl({"disable", "--now", UpdateTimerUnitName})}, {reload}, out, err);
  // The link "enable" made, which a manager out of reach could not take away.
  std::error_code ignored;
  // Errors are ignored here, and remove on a missing link returns false without setting one.
  std::filesystem::remove(platform::nativePath(folder + "timers.target.wants/" + UpdateTimerUnitName), ignored);
  int result = exit_code::Success;
  for (const char* name : {UpdateTimerUnitName, UpdateServiceUnitName}) {
    const std::string path = folder + name;
    std::error_code error;
    // remove returns false with no error code for an absent file, which the last branch reports as
    // information; only a real error makes the result Failed.
    if (std::filesystem::remove(platform::nativePath(path), error)) {
      out << "Удален файл '" << path << "'.\n";
    } else if (error) {
      err << "Не удалось удалить файл '" << path << "': " << errorCodeText(error) << ".\n";
      result = exit_code::Failed;
    } else {
      out << "Файла '" << path << "' нет.\n";
    }
  }
  // The reload is skipped when disable failed, because the manager did not answer and the advice
  // already named the reload.
  if (managed) tellServiceManager({reload}, {reload}, out, err);
  return result;
}
#endif

} // namespace vex
