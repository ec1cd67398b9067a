/*
 * Counts virus records by running the anti-virus's console scanner with a report switch and
 * reading the total from the report. Also reports when the bases were last updated, from the
 * modification time of drwtoday.vdb. CountVirusRecords fills a RecordCount that holds either the
 * number or a RecordCountGap saying why there is none. UpdateRecordCounts wraps a counting step so
 * an update run can call countBefore and countAfter and then take their difference. It logs a
 * missing scanner only once across both calls.
 */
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

constexpr char ScannerName[] = "drwebwcl.exe";
constexpr std::string_view TotalLine = "Total virus records:";
// The label "Total virus records:" is exactly 20 characters, so index 20 starts just after it when
// it opens the line. For "Total virus records:    1234" the slice is "    1234", which trims to
// 1234.
constexpr std::size_t CountStart = 20; // the 21st character
constexpr std::size_t LongestCount = 255;

} // namespace

std::int64_t recordCountOfReport(std::string_view report) {
  for (const std::string& line : splitLines(report)) {
    if (line.find(TotalLine) == std::string::npos) continue;
    // A matching line that ends at or before index 20 has no room for a number; the search also
    // stops here rather than trying later lines.
    if (line.size() <= CountStart) return -1;
    const std::string_view text = trimBlanks(std::string_view(line).substr(CountStart, LongestCount));
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole trimmed slice must parse as a number. "1234 records" stops from_chars before the
    // end and an empty slice parses nothing, so both give -1.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? count : -1;
  }
  return -1;
}

RecordCount CountVirusRecords(const RecordCountServices& services, const Settings& settings) {
  const auto status = [&services](const char* left, const char* right) {
    services.ui.status(0, services.translit.Translit(left));
    services.ui.status(1, services.translit.Translit(right));
  };
  // In the private temporary folder: the program's own folder may not be writable, and is
  // shared by every user who runs the program.
  const std::string report = services.tempDir + "tmpweb.$$$";
  // A report left by an earlier run is removed first, so an old total cannot be read when the
  // scanner this time writes none.
  if (entryExists(report)) services.folders.DeleteFileLogged(report);
  RecordCount count;
  // Without an anti-virus folder the scanner's name alone would be looked for in whatever
  // folder the program happens to run in.
  const std::string folder = settings.text("avpath");
  if (!trimBlanks(folder).empty()) count.scanner = platform::withTrailingDelimiter(folder) + ScannerName;
  if (count.scanner.empty() || !entryExists(count.scanner)) {
    count.gap = RecordCountGap::NoScanner;
  } else {
    status("Получение информации о записях", "Идет подсчет");
    // The report path follows its switch directly, in the same argument.
    RunAndWait(services.log, services.dialogs,
               std::vector<std::string>{count.scanner, "/LNG:", "/SS-", "/NM", "/TB-", "/TS-", "/TM-", "/RP+" + report},
               settings.checked("UseHideDet"), "Vexbase: Подсчет кол-ва записей.");
    // A missing or unreadable report is parsed as empty text, which gives -1 and so the NoTotal
    // gap.
    if (entryExists(report)) count.records = recordCountOfReport(readTextFile(report).value_or(""));
    services.folders.DeleteFileLogged(report);
    if (count.records == -1) {
      count.gap = RecordCountGap::NoTotal;
      services.log.WriteLog("Информация о базах не доступна.", kind::Error, 3);
    } else {
      services.log.WriteLog(std::string(RecordCountLine) + std::to_string(count.records) + ".", kind::NoError, 2);
    }
  }
  status("Информация о записях получена", "Готово");
  return count;
}

void LogMissingScanner(EventLog& log, const RecordCount& count) {
  log.WriteLog(count.scanner.empty()
                   ? "Подсчет записей в базах недоступен: не указан каталог антивируса с консольным сканером " +
                         std::string(ScannerName) + "."
                   : "Подсчет записей в базах недоступен: не найден консольный сканер " + count.scanner + ".",
               kind::Error, 3);
}

UpdateRecordCounts::UpdateRecordCounts(EventLog& log, std::function<RecordCount()> count)
    : m_log(log), m_count(std::move(count)) {}

std::int64_t UpdateRecordCounts::take() {
  if (!m_count) return -1;
  const RecordCount count = m_count();
  // Only the first take that finds no scanner logs it, so countBefore and countAfter together say
  // it once. The flag also keeps logUnknownDifference silent afterwards.
  if (count.gap == RecordCountGap::NoScanner && !m_missingScannerSaid) {
    LogMissingScanner(m_log, count);
    m_missingScannerSaid = true;
  }
  return count.records;
}

std::optional<std::int64_t> UpdateRecordCounts::difference() const {
  // -1 marks a count not made. Before 1000 and after 1050 give 50; before -1 gives no value rather
  // than a misleading number.
  if (m_before == -1 || m_after == -1) return std::nullopt;
  return m_after - m_before;
}

void UpdateRecordCounts::logUnknownDifference() const {
  if (!m_missingScannerSaid)
    m_log.WriteLog("Количество новых записей в вирусных базах неизвестно.", kind::Event, 2);
}

std::optional<std::time_t> basesUpdateTime(const std::string& basesFolder) {
  if (basesFolder.empty()) return std::nullopt;
  const std::optional<FileStamp> stamp = fileStamp(platform::withTrailingDelimiter(basesFolder) + "drwtoday.vdb");
  if (!stamp) return std::nullopt;
  return stamp->modified;
}

void ShowLastUpdateInfo(EventLog& log, const Settings& settings) {
  const std::optional<std::time_t> updated = basesUpdateTime(settings.text("locbase"));
  if (!updated) {
    log.WriteLog("Информация о последнем обновлении не найдена (файл drwtoday.vdb отсутствует).", kind::Error, 3);
    return;
  }
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900 below.
  const std::tm utc = utcCalendar(*updated);
  char text[96];
  std::snprintf(text, sizeof text, "Последнее обновление: %.2d-%.2d-%.2d %.2d:%.2d:%.2d.", utc.tm_mday, utc.tm_mon + 1,
                utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  log.WriteLog(text, kind::NoError, 2);
}

} // namespace vex
