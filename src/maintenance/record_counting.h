#pragma once

#include "core/ui_port.h"
#include "log/event_log.h"
#include "settings/settings.h"
#include "translit/dialogs.h"
#include "files/folder_routines.h"

#include <cstdint>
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

// The number of virus records in the installed bases, as the anti-virus's console scanner
// reports it; -1 when no count could be had. Runs the scanner and waits for it.
std::int64_t CountVirusRecords(const RecordCountServices& services, const Settings& settings);

// The count a scanner report gives: the first line that holds "Total virus records:", read
// from its 21st character on; -1 without such a line or number.
std::int64_t recordCountOfReport(std::string_view report);

// Logs when the bases were last updated: the time "drwtoday.vdb" was written, in UTC.
void ShowLastUpdateInfo(EventLog& log, const Settings& settings);

} // namespace vex
