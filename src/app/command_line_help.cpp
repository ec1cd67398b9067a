/*
 * Assembles the text that "--help" prints: a usage line, the old single-dash switches, this
 * build's own administrator switches, the exit codes and the places of the settings, log and
 * temporary files. The folder paths are asked of the platform each time the text is built, so the
 * text shows this machine's actual folders. The systemd timer lines appear only where
 * timerSwitches returns them, and on Windows it returns nothing.
 */
#include "app/command_line_help.h"

#include "automation/systemd_units.h"
#include "core/build_info.h"
#include "platform/paths.h"

namespace vex {

namespace {

// Windows has no systemd: there the switches only say so.
std::string timerSwitches() {
#ifdef _WIN32
  // With an empty string the administrator section lists only --export, --import and --status.
  return {};
#else
  // DefaultUpdateTime is written into the text, so the help always shows the same default time
  // that the timer code uses.
  return std::string("  --install-timer [ЧЧ:ММ]  ежедневное обновление из интернета таймером systemd\n"
                     "                           пользователя (по умолчанию в ") +
         DefaultUpdateTime + ")\n"
                             "  --remove-timer           выключить и удалить этот таймер\n";
#endif
}

} // namespace

std::string commandLineHelp() {
  // No settings are read here, so the text names both possible folders: the system one and, for
  // the option of keeping settings beside the program, the program folder.
  const std::string settings = platform::winDir();
  const std::string program = platform::programDir();
  // The exit codes in this text are written as plain words, so a change to the exit_code values
  // needs the same change here.
  return std::string(build::ApplicationTitle) + " " + build::ShortBuildStamp +
         " - обновление антивирусных баз Dr.Web.\n"
         "\n"
         "Запуск: vexbase [КЛЮЧ]   (смотрится только первый аргумент; \"/go\" - где угодно)\n"
         "\n"
         "  -?          открыть readme.txt и выйти\n"
         "  -translit   показывать все тексты латиницей\n"
         "  -russian    в этот раз не переводить тексты в латиницу\n"
         "  -reset      спросить и удалить vexbase.ini (настройки по умолчанию)\n"
         "  -tray       запуститься скрытым в области уведомлений\n"
         "  -first      приветствие первого запуска\n"
         "  -log        открыть файл отчета и выйти\n"
         "  -time       синхронизировать время и выйти\n"
         "  -auto       обновить базы из локальной сети и выйти\n"
         "  -autohttp   обновить базы из интернета и выйти\n"
         "  /go         то, что задает \"webgo\" (антивирус запускает программу вместо своего\n"
         "              модуля обновления)\n"
         "  -site, -dorvin, -regweb, -forum   открыть веб-страницу и выйти\n"
         "  --headless  работать без окна (так же и без дисплея)\n"
         "  --help      этот текст\n"
         "\n"
         "Для администратора (действуют без окна и завершают программу):\n" +
         timerSwitches() +
         "  --export ФАЙЛ            сохранить настройки в ФАЙЛ.vexbasecfg (как \"Сохранить настройки\")\n"
         "  --import ФАЙЛ            загрузить настройки из файла и записать их в vexbase.ini\n"
         "  --status                 состояние программы и баз одним объектом JSON\n"
         "\n"
         "Коды выхода: 0 успех (в том числе нет нового), 1 ошибка или прерывание сигналом,\n"
         "             2 неверная командная строка, 3 уже работает другая копия программы.\n"
         "SIGTERM или Ctrl+C останавливает текущую операцию, сохраняет настройки и завершает программу.\n"
         "\n"
         "Настройки: " + settings + "vexbase.ini, список серверов времени -\n"
         "           " + settings + "time-servers.vexbase; когда выбрано \"настройки хранить\n"
         "           в каталоге с программой\", оба файла лежат в " + program + ".\n"
         "Отчет:     vexbase.log рядом с настройками, если на странице отчета не указан другой файл.\n"
         "Временные файлы: " + platform::tempDir() + "\n";
}

} // namespace vex
