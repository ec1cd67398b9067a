#include "maintenance/record_counting.h"

#include "core/calendar_time.h"
#include "core/text.h"
#include "platform/program_start.h"
#include "platform/paths.h"
#include "translit/text_file.h"
#include "files/file_info.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace vex {

namespace {

constexpr std::string_view TotalLine = "Total virus records:";
constexpr std::size_t CountStart = 20; // the 21st character
constexpr std::size_t LongestCount = 255;

} // namespace

std::int64_t recordCountOfReport(std::string_view report) {
  for (const std::string& line : splitLines(report)) {
    if (line.find(TotalLine) == std::string::npos) continue;
    if (line.size() <= CountStart) return -1;
    const std::string_view text = trimBlanks(std::string_view(line).substr(CountStart, LongestCount));
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? count : -1;
  }
  return -1;
}

std::int64_t CountVirusRecords(const RecordCountServices& services, const Settings& settings) {
  const auto status = [&services](const char* left, const char* right) {
    services.ui.status(0, services.translit.Translit(left));
    services.ui.status(1, services.translit.Translit(right));
  };
  // In the private temporary folder: the program's own folder may not be writable, and is
  // shared by every user who runs the program.
  const std::string report = services.tempDir + "tmpweb.$$$";
  if (entryExists(report)) services.folders.DeleteFileLogged(report);
  std::int64_t count = -1;
  const std::string scanner = platform::withTrailingDelimiter(settings.text("avpath")) + "drwebwcl.exe";
  if (entryExists(scanner)) {
    status("Получение информации о записях", "Идет подсчет");
    // The report path follows its switch directly, in the same argument.
    RunAndWait(services.log, services.dialogs,
               std::vector<std::string>{scanner, "/LNG:", "/SS-", "/NM", "/TB-", "/TS-", "/TM-", "/RP+" + report},
               settings.checked("UseHideDet"), "Vexbase: Подсчет кол-ва записей.");
    if (entryExists(report)) count = recordCountOfReport(readTextFile(report).value_or(""));
    services.folders.DeleteFileLogged(report);
  }
  if (count == -1)
    services.log.WriteLog("Информация о базах не доступна.", kind::Error, 3);
  else
    services.log.WriteLog(std::string(RecordCountLine) + std::to_string(count) + ".", kind::NoError, 2);
  status("Информация о записях получена", "Готово");
  return count;
}

void ShowLastUpdateInfo(EventLog& log, const Settings& settings) {
  const std::string path = settings.text("locbase") + "drwtoday.vdb";
  const std::optional<FileStamp> stamp = fileStamp(path);
  if (!stamp) {
    log.WriteLog("Информация о последнем обновлении не найдена (файл drwtoday.vdb отсутствует).", kind::Error, 3);
    return;
  }
  const std::tm utc = utcCalendar(stamp->modified);
  char text[96];
  std::snprintf(text, sizeof text, "Последнее обновление: %.2d-%.2d-%.2d %.2d:%.2d:%.2d.", utc.tm_mday, utc.tm_mon + 1,
                utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  log.WriteLog(text, kind::NoError, 2);
}

} // namespace vex
