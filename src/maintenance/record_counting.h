#pragma once

#include "core/ui_port.h"
#include "log/event_log.h"
#include "settings/settings.h"
#include "translit/dialogs.h"
#include "files/folder_routines.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vex {

struct RecordCountServices {
  UiPort& ui;
  EventLog& log;
  const Dialogs& dialogs;
  const Transliteration& translit;
  const FolderRoutines& folders;
  std::string tempDir; // the private temporary folder, with a trailing delimiter: the scanner's report
};

// The log line of a count, followed by the number and ".".
inline constexpr std::string_view RecordCountLine = "Кол-во записей в базах равно ";

// Why a count of the virus records is missing.
enum class RecordCountGap {
  None,      // counted
  NoScanner, // the console scanner is not installed, or the anti-virus folder is not set
  NoTotal,   // the scanner ran and reported no total
};

// A count of the virus records, or the reason there is none.
struct RecordCount {
  std::int64_t records = -1; // -1 when no count could be had
  RecordCountGap gap = RecordCountGap::None;
  std::string scanner; // the console scanner run or looked for; empty without an anti-virus folder
};

// The number of virus records in the installed bases, as the anti-virus's console scanner
// reports it. Runs the scanner and waits for it, and logs the count or that the scanner gave
// none. A missing scanner is left to the caller to say (LogMissingScanner): an update run
// counts twice and says it once.
RecordCount CountVirusRecords(const RecordCountServices& services, const Settings& settings);

// Says that the records cannot be counted because the scanner of `count` is not there.
void LogMissingScanner(EventLog& log, const RecordCount& count);

// The counts an update run takes before and after it installs. A missing scanner is said
// once per run; a number of new records is had only when both counts were made, and
// otherwise the log says it is unknown rather than zero.
class UpdateRecordCounts {
public:
  // count: the counting step; while it is empty nothing is counted.
  UpdateRecordCounts(EventLog& log, std::function<RecordCount()> count);
  void countBefore() { m_before = take(); }
  void countAfter() { m_after = take(); }
  std::int64_t after() const { return m_after; } // -1 when not counted
  // After minus before; nothing when either count is missing.
  std::optional<std::int64_t> difference() const;
  // Logs that the number of new records is unknown, unless the run has said already that
  // the scanner is missing.
  void logUnknownDifference() const;

private:
  std::int64_t take();

  EventLog& m_log;
  std::function<RecordCount()> m_count;
  std::int64_t m_before = -1;
  std::int64_t m_after = -1;
  bool m_missingScannerSaid = false;
};

// The count a scanner report gives: the first line that holds "Total virus records:", read
// from its 21st character on; -1 without such a line or number.
std::int64_t recordCountOfReport(std::string_view report);

// When the bases were last updated: the time "drwtoday.vdb" in the bases folder was written;
// nothing without the folder or the file.
std::optional<std::time_t> basesUpdateTime(const std::string& basesFolder);

// Logs when the bases were last updated (basesUpdateTime of "locbase"), in UTC.
void ShowLastUpdateInfo(EventLog& log, const Settings& settings);

} // namespace vex
