#pragma once

#include "core/log_types.h"
#include "distribution/command_guard.h"
#include "distribution/mime_table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vex {

// What the server needs of the rest of the program. Every call comes from a server thread
// and must not block: the window hands the work to its own thread.
class ServerProgram {
public:
  virtual ~ServerProgram() = default;
  // UpdateInProgress: commands are refused while it is set.
  virtual bool busy() const = 0;
  // The update command was accepted: DelayedAction 1 and Timer1 armed for 1000 ms.
  virtual void remoteUpdate() = 0;
  // A joke from the anecdote file; nothing when that file was not found at start-up.
  virtual std::optional<std::string> randomAnecdote() const { return std::nullopt; }
  // A line for the event log.
  virtual void log(const std::string& text, LogKind kind, LogLevel level) = 0;
};

// Values fixed when the server starts.
struct CatalogConfig {
  std::string catalogFolder;    // the local update catalog
  bool commandsAllowed = false; // Vexcmd
  std::string commandPassword;  // rempwd
  // The table of types when "amime" is on; an empty slot (or none) answers
  // "application/untyped-data". A rebuild may fill or replace it while the server runs.
  std::shared_ptr<const MimeTableSlot> mimeTable;
  bool detailedLog = false; // loghttp at start; it follows the box afterwards
  // The time the command guard goes by; the steady clock when empty (tests set their own).
  std::function<CommandGuard::Clock::time_point()> clock;
};

// An open catalog file, closed with the object unless released to whoever sends it.
class CatalogFile {
public:
  CatalogFile() = default;
  CatalogFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
  ~CatalogFile();
  CatalogFile(CatalogFile&& other) noexcept;
  CatalogFile& operator=(CatalogFile&& other) noexcept;

  bool isOpen() const { return m_fd >= 0; }
  int fd() const { return m_fd; }
  std::uint64_t size() const { return m_size; }
  int release() { return std::exchange(m_fd, -1); }

private:
  int m_fd = -1;
  std::uint64_t m_size = 0;
};

struct CatalogLogLine {
  std::string text;
  LogKind kind;
  LogLevel level;
  bool operator==(const CatalogLogLine&) const = default;
};

// The answer to one GET: either the body text or the open file.
struct CatalogResponse {
  unsigned status = 200;
  std::vector<std::pair<std::string, std::string>> headers; // Cache-Control, Pragma, Content-Type
  std::string body;
  CatalogFile file;
  std::vector<CatalogLogLine> log; // for the event log, in order

  std::string header(std::string_view name) const;
};

// The answer logic of httpCommandGet, free of sockets. Safe to call from many threads.
class CatalogRequest {
public:
  CatalogRequest(CatalogConfig config, ServerProgram& program);

  // document: the path of the request as it came on the wire, without its query; client:
  // the address it came from, which wrong command passwords are counted by.
  CatalogResponse answer(std::string_view document, const std::string& client = {}) const;
  void setDetailedLog(bool on) { m_detailedLog = on; }
  bool detailedLog() const { return m_detailedLog; }

private:
  CatalogResponse commandAnswer(const std::string& path, const std::string& client) const;
  CatalogResponse fileAnswer(const std::string& document, std::string path) const;

  CatalogConfig m_config;
  ServerProgram& m_program;
  std::atomic<bool> m_detailedLog;
  mutable CommandGuard m_guard;
};

// The %XX escapes of a request path decoded; a broken escape stays as it is.
std::string decodePercent(std::string_view text);
std::string escapeHtml(std::string_view text);
// The document, or a message that quotes it as it came (escapes and all), with the password
// of an update command hidden, for the log.
std::string loggableDocument(std::string_view document);
// Equality whose time does not depend on where the texts differ.
bool constantTimeEquals(std::string_view offered, std::string_view expected);
// The path below the catalog that a request names, or nothing for one that could reach
// outside it: "..", an absolute path, a drive name, a NUL byte. Backslashes count as "/".
std::optional<std::string> confinedRelativePath(std::string_view path);

} // namespace vex
