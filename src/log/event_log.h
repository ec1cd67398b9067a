#pragma once

#include "core/ui_port.h"
#include "log/log_file.h"
#include "log/log_kinds.h"
#include "log/session_header.h"
#include "translit/translit_table.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

struct LogFileSettings {
  bool active = true;          // "usesyslog"
  std::string path;            // "logfilepath"
  std::int64_t maxSize = 2097152; // "maxlog"
  bool rewrite = false;        // "alwaysrewritelog"
};

// The one logging call of the program and where its lines go: the window (through the UI
// port), the report file and the debug console. Safe to call from any thread; lines keep
// the order in which the calls arrive.
class EventLog {
public:
  using HeaderSource = std::function<std::vector<std::string>()>;

  // The header source is asked once, just before the first line reaches the file.
  EventLog(UiPort& ui, const Transliteration& translit,
           HeaderSource header = currentSessionHeader);

  void WriteLog(std::string_view text, LogKind kind, LogLevel level);

  void setFilters(const LogFilters& filters);
  LogFilters filters() const;
  // Every call is echoed there before filtering and transliteration; null switches it off.
  void setConsoleEcho(std::ostream* console);

  // Opens the report file once the settings are known. On failure the run goes on without
  // a file and says so in red.
  bool OpenLogFile(const LogFileSettings& settings);
  bool fileActive() const;
  std::string filePath() const;
  void flushFile();
  void closeFile();

private:
  void writeToFile(const std::string& text);

  UiPort& m_ui;
  const Transliteration& m_translit;
  HeaderSource m_header;
  mutable std::mutex m_mutex;
  LogFilters m_filters;
  std::ostream* m_console = nullptr;
  LogFile m_file;
  std::string m_filePath;
  bool m_headerWritten = false;
};

} // namespace vex
