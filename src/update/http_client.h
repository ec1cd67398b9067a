#pragma once

#include "core/app_state.h"
#include "core/ui_port.h"
#include "log/event_log.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vex {

// How requests are made; filled from the window's settings when an update starts.
struct HttpSettings {
  std::string proxyHost;      // empty: no proxy
  std::string proxyPort = "80"; // not a number: 80
  bool proxyAuth = false;
  std::string proxyUser;
  std::string proxyPassword;
  bool serverAuth = false;
  std::string serverUser;
  std::string serverPassword;
  std::string userAgent;
  bool noCache = true;   // Cache-Control and Pragma "no-cache"
  bool http11 = false;   // HTTP/1.1 instead of HTTP/1.0
  long connectTimeoutSeconds = 30; // a server that does not answer
  long stallTimeoutSeconds = 60;   // a transfer that stops moving
  std::size_t parallelTransfers = 4; // files fetched at once by GetFiles
  // The certificates of the authorities a private mirror's certificate is checked against
  // (a PEM file); empty: the system's. Certificates are always checked.
  std::string caFile;
  int retries = 3;                   // further attempts after a transient failure
  std::chrono::milliseconds firstRetryPause{1000}; // doubled for each further attempt
};

// The headers of the last exchange, as the log dump shows them.
struct HttpExchange {
  std::string url;
  bool requestHttp11 = false;
  std::string host, userAgent, connection, cacheControl, proxyConnection, method = "GET", range, from;
  bool responseHttp11 = false;
  std::string server, responseConnection, responseProxyConnection;
  bool keepAlive = false;
  std::string responseCacheControl, statusText;
  long statusCode = 0;
  std::string location, contentType, contentVersion, contentEncoding, contentLanguage;
  std::int64_t contentLength = -1, contentRangeStart = 0, contentRangeEnd = 0, contentRangeInstanceLength = 0;
  std::string acceptRanges, retryAfter;
};

// Why a transfer failed.
class HttpError : public std::runtime_error {
public:
  enum class Kind { Socket, Http, Other };
  // worthRetrying: a failure of another kind that a later attempt may well not meet (a
  // transfer that stopped moving, a server that sent the wrong part).
  HttpError(Kind kind, int code, const std::string& message, bool worthRetrying = false)
      : std::runtime_error(message), m_kind(kind), m_code(code), m_worthRetrying(worthRetrying) {}
  Kind kind() const { return m_kind; }
  // The socket error number (Socket) or the HTTP status code (Http).
  int code() const { return m_code; }
  // Whether another attempt may succeed: a connection refused, reset or timed out, a
  // transfer that stalled, a server error (5xx) or "too many requests" (429). A name that
  // does not resolve, a missing file or a refused login stay as they are.
  bool transient() const;
  // The name of the error's type, for the report ("EIdSocketError"-like names are not ours).
  const char* typeName() const;

private:
  Kind m_kind;
  int m_code;
  bool m_worthRetrying;
};

// One file of a batch: where it comes from, where it goes, and the most it may hold
// (negative: no limit).
struct FileRequest {
  std::string url;
  std::string path;
  std::int64_t maxBytes = -1;
};

// How one file of a batch went.
struct FileOutcome {
  std::int64_t bytes = 0;
  std::uint32_t crc = 0; // CRC-32 of the bytes written, summed as they arrived
  std::exception_ptr error; // an HttpError; empty when the file arrived
  HttpExchange exchange;
};

// One HTTP client for an update run: GET into a file, with the progress in the status bar
// and the stop flag breaking a transfer at once. A transfer that fails for a transient
// reason is tried again, up to HttpSettings::retries times, after pauses that double (or as
// long as the server's Retry-After asks, within a limit); a file the server can send in
// parts goes on from where it broke off.
class HttpClient {
public:
  HttpClient(UiPort& ui, EventLog& log, AppState& state);
  ~HttpClient();

  void ConfigureHttpClient(const HttpSettings& settings);
  // Fetches url into the file at path (created or replaced), following up to five
  // redirects to http or https addresses. A file larger than maxBytes (when not negative)
  // is broken off. Raises HttpError; on success the exchange is logged. Returns the number
  // of bytes written.
  std::int64_t GetFile(const std::string& url, const std::string& path, std::int64_t maxBytes = -1);
  // Fetches the files with up to parallelTransfers at once over the connections kept
  // open, the progress showing their sum. starting(i) is called as a transfer begins;
  // finished(i, outcome) comes in the order of the requests, as if they were fetched one
  // after another: after the first failure nothing new starts, the transfers behind it are
  // broken off with their files removed, and nothing after it is told. The stop flag breaks
  // off every transfer. Returns how many outcomes were told: fewer than requested after a
  // failure, or when the stop flag was set while files still waited.
  std::size_t GetFiles(const std::vector<FileRequest>& requests, const std::function<void(std::size_t)>& starting,
                       const std::function<void(std::size_t, const FileOutcome&)>& finished);
  const HttpExchange& lastExchange() const { return m_exchange; }

private:
  struct Session;
  std::size_t transferAll(const std::vector<FileRequest>& requests, std::size_t parallel, bool together,
                          const std::function<void(std::size_t)>& starting,
                          const std::function<void(std::size_t, const FileOutcome&)>& finished);
  UiPort& m_ui;
  EventLog& m_log;
  AppState& m_state;
  HttpSettings m_settings;
  HttpExchange m_exchange;
  // Kept across requests, so cookies and open connections carry over within an update run.
  std::unique_ptr<Session> m_session;
};

// The header dump of an exchange, between "+--+ Файловый запрос." and "+--+ Конец запроса.".
void LogHttpExchange(EventLog& log, const HttpExchange& exchange);

// The structured error report of a failed transfer; what is the requested address or the
// queue entry. The headline line gets kind and level.
void ReportUpdateError(EventLog& log, LogKind kind, LogLevel level, const std::exception& error,
                       const std::string& what, const HttpExchange* exchange);

} // namespace vex
