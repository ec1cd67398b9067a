/*
 * Collects facts about the computer into SystemFacts and formats them as the session header lines.
 * currentSystemFacts queries the platform once and fills in defaults for unknown OS fields.
 * sessionHeaderLines only formats, so it gives the same lines for the same facts.
 * currentSessionHeader joins the two and is the event log's default header source.
 */
#include "log/session_header.h"

#include "core/build_info.h"
#include "core/calendar_time.h"
#include "core/russian_calendar.h"
#include "platform/paths.h"

#include <cstdio>

namespace vex {
namespace {

std::string orDefault(std::string text, const char* fallback) {
  // An empty answer from the platform becomes the given fallback text.
  return text.empty() ? std::string(fallback) : text;
}

template <typename... Args> std::string format(const char* pattern, Args... args) {
  char buffer[512];
  // snprintf writes at most 511 characters plus the terminator into the buffer.
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

// Megabytes as the header has always counted them: whole kilobytes first.
double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes / 1024) / 1024.0; }

// The long date as Russian readers know it: "12 декабря 2026".
std::string longDate(const std::tm& t) {
  // tm_mon runs from 0 to 11 and indexes the month names directly; tm_year counts from 1900, hence
  // the addition.
  return format("%d %s %d", t.tm_mday, RussianMonthsInDates[t.tm_mon], t.tm_year + 1900);
}

} // namespace

SystemFacts currentSystemFacts() {
  SystemFacts f;
  // The time is taken once here, so every time field in the header comes from the same moment.
  f.now = std::time(nullptr);
  f.productName = orDefault(platform::osProductName(), "не установлен");
  f.version = orDefault(platform::osVersion(), "не установлена");
  f.buildLab = orDefault(platform::osBuildLab(), "не установлена");
  f.cpuMHz = platform::cpuMHz();
  f.memory = platform::memoryStatus();
  f.winDir = platform::winDir();
  f.tempDir = platform::tempDir();
  f.userName = platform::userName();
  f.computerName = platform::computerName();
  return f;
}

std::string runtimeEnvironmentLine(const SystemFacts& f) {
  // isNT prints as 1 or 0.
  return "Среда выполнения: NT: " + std::to_string(f.isNT ? 1 : 0) + ", " + f.productName +
         " (" + f.version + ", " + f.buildLab + ").";
}

std::string windowsFolderLine(const SystemFacts& f) { return "Каталог Windows: " + f.winDir + "."; }
std::string tempFolderLine(const SystemFacts& f) { return "Каталог Temp: " + f.tempDir + "."; }

std::string startedByLine(const SystemFacts& f) {
  return "Запущен пользователем " + f.userName + " на системе " + f.computerName + ".";
}

std::vector<std::string> sessionHeaderLines(const SystemFacts& f) {
  // localCalendar turns the stored time_t into local calendar fields for the start line.
  const std::tm local = localCalendar(f.now);
  // Sizes pass through megabytes: 1835008 bytes give 1792 KB and 1.75 MB. The %0.0f lines print
  // that as 2, and free RAM with %0.3f prints 1.750.
  return {
      "--- Новый сеанс ---",
      format("Начало отчета: %02d:%02d:%02d, ", local.tm_hour, local.tm_min, local.tm_sec) +
          longDate(local) + ".",
      std::string("Информация о сборке: ") + build::BuildStamp + ".",
      runtimeEnvironmentLine(f),
      format("Система: %.2f МГц.", f.cpuMHz),
      format("Загрузка памяти на: %u%%.", f.memory.loadPercent),
      format("Всего ОЗУ: %0.0f Мбайт.", megabytes(f.memory.totalPhys)),
      format("Свободно ОЗУ: %0.3f Мбайт.", megabytes(f.memory.availPhys)),
      format("Файл подкачки: %0.0f Мбайт.", megabytes(f.memory.totalPageFile)),
      format("Доступно в подкачке: %0.0f Мбайт.", megabytes(f.memory.availPageFile)),
      windowsFolderLine(f),
      tempFolderLine(f),
      startedByLine(f),
  };
}

std::vector<std::string> currentSessionHeader() { return sessionHeaderLines(currentSystemFacts()); }

} // namespace vex
