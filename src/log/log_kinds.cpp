/*
 * Defines the table of log kinds that are shown, with their captions, colours and filter control
 * names, along with the two filter checks that look a kind up in it.
 */
#include "log/log_kinds.h"

namespace vex {

const std::array<LogKindInfo, 7> LogKinds = {{
    {kind::NoError, "Без ошибки (0)", {0, 0, 0}, "fnoerr", "flnoerr"},
    {kind::Event, "Событие (1)", {0, 128, 0}, "fevent", "flevent"},
    {kind::CatalogNoError, "Без ошибки LocB (2)", {0, 0, 255}, "fnoerrlocb", "flnoerrlocb"},
    {kind::MultiCopyNoError, "Без ошибки MCop (3)", {128, 0, 128}, "fnoerrmult", "flnoerrmult"},
    {kind::FtpNoError, "Без ошибки FTP (4)", {128, 0, 0}, "fnoerrftp", "flnoerrftp"},
    {kind::Misc, "Различная информация (12)", {0, 63, 125}, "fmisc", "flmisc"},
    {kind::Error, "Ошибка (255)", {255, 0, 0}, "ferr", "flerr"},
}};

const std::array<const char*, LogLevelCount> LogLevelNames = {
    "0 - Минимальная значимость", "1 - Нормальная значимость", "2 - Повышеная значимость",
    "3 - Высокая значимость", "4 - Специальная значимость"};

std::optional<std::size_t> logKindIndex(LogKind kind) {
  // A linear search of the seven entries. A kind not in the table gives nullopt, which both
  // filters treat as neither shown nor written.
  for (std::size_t i = 0; i < LogKinds.size(); ++i)
    if (LogKinds[i].kind == kind) return i;
  return std::nullopt;
}

bool LogFilters::showsInWindow(LogKind kind, LogLevel level) const {
  const auto index = logKindIndex(kind);
  if (!index || windowIgnored[*index]) return false;
  // Errors are shown whatever the level.
  return kind == kind::Error || level >= windowLevel;
}

bool LogFilters::writesToFile(LogKind kind, LogLevel level) const {
  const auto index = logKindIndex(kind);
  // Unlike the window, the file applies fileLevel to errors as well. For example, an Error line of
  // level 0 with fileLevel 2 reaches the window (if not ignored) but not the file.
  return index && !fileIgnored[*index] && level >= fileLevel;
}

} // namespace vex
