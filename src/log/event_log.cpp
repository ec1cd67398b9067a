/*
 * Sends each log call to the debug console, the window and the report file under one mutex, so
 * lines from different threads keep their arrival order in every destination. The window and the
 * file are filtered separately, and transliteration runs once for both.
 */
#include "log/event_log.h"

#include "core/secret_mask.h"

namespace vex {

EventLog::EventLog(UiPort& ui, const Transliteration& translit, HeaderSource header)
    : m_ui(ui), m_translit(translit), m_header(std::move(header)) {}

void EventLog::WriteLog(std::string_view raw, LogKind kind, LogLevel level) {
  // Every line that shows an address shows it without its password.
  const std::string text = maskCredentials(raw);
  // The lock also covers the UI call and the file write, so a header block and its first line
  // cannot interleave with another thread's line.
  std::lock_guard lock(m_mutex);
  if (m_console) {
    *m_console << '[' << static_cast<int>(kind) << " : " << static_cast<int>(level) << "] "
               << text << " \n"
               << std::flush;
  }
  const bool toWindow = m_filters.showsInWindow(kind, level);
  const bool toFile = m_file.isOpen() && m_filters.writesToFile(kind, level);
  // When neither destination wants the line, transliteration is skipped.
  if (!toWindow && !toFile) return;
  const std::string shown = m_translit.Translit(text);
  if (toWindow) m_ui.log(shown, kind, level);
  if (toFile) writeToFile(shown);
}

void EventLog::writeToFile(const std::string& text) {
  // The flag is set before the header source is consulted, so the source is asked at most once,
  // even when it yields no lines.
  if (!m_headerWritten) {
    m_headerWritten = true;
    if (m_header)
      for (const auto& line : m_header()) m_file.writeLine(line);
  }
  m_file.writeLine(text);
}

void EventLog::setFilters(const LogFilters& filters) {
  std::lock_guard lock(m_mutex);
  m_filters = filters;
}

LogFilters EventLog::filters() const {
  std::lock_guard lock(m_mutex);
  return m_filters;
}

void EventLog::setConsoleEcho(std::ostream* console) {
  std::lock_guard lock(m_mutex);
  m_console = console;
}

bool EventLog::OpenLogFile(const LogFileSettings& settings) {
  {
    std::lock_guard lock(m_mutex);
    m_filePath = settings.path;
    // The path is kept even when logging is off or the open fails, so filePath still reports it.
    if (!settings.active) return false;
    if (m_file.open(settings.path, settings.maxSize, settings.rewrite)) return true;
  }
  // The lock's scope has ended by this point. WriteLog takes the same mutex, which is not
  // recursive, and the error line still reaches the window.
  WriteLog("Ошибка при создании файла отчета \"" + settings.path + "\". Режим будет отключен",
           kind::Error, 2);
  return false;
}

bool EventLog::fileActive() const {
  std::lock_guard lock(m_mutex);
  return m_file.isOpen();
}

std::string EventLog::filePath() const {
  std::lock_guard lock(m_mutex);
  return m_filePath;
}

void EventLog::flushFile() {
  std::lock_guard lock(m_mutex);
  m_file.flush();
}

void EventLog::closeFile() {
  std::lock_guard lock(m_mutex);
  m_file.close();
}

} // namespace vex
