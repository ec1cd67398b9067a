// One GET of the HTTP client: the options it is made with, the headers it sends and
// receives, and what its failure means.
#include "update/http_transfer.h"

#include "core/error_text.h"
#include "core/secret_mask.h"
#include "core/text.h"
#include "platform/sockets.h"
#include "platform/system_error_text.h"
#include "update/curl_error_text.h"
#include "update/url_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace vex {

namespace {

constexpr long MaxRedirects = 5;
constexpr std::size_t WriteBufferBytes = 256 * 1024;
constexpr long ReceiveBufferBytes = 256 * 1024;

const std::string ClientStatusPrefix = "Сообщение клиента Indy/HTTP: ";

// What libcurl says about the connection that is worth a log line. Its other texts are
// chatty, and some name the user ("Proxy auth using Basic with user ...").
constexpr std::string_view ClientStatusTexts[] = {"Trying ", "Connected to ",
                                                  "Re-using existing connection", "Connection #",
                                                  "Closing connection"};

struct TextHeader {
  std::string_view name;
  std::string HttpExchange::*field;
};

constexpr TextHeader RequestHeaders[] = {
    {"Host", &HttpExchange::host},
    {"User-Agent", &HttpExchange::userAgent},
    {"Connection", &HttpExchange::connection},
    {"Cache-Control", &HttpExchange::cacheControl},
    {"Proxy-Connection", &HttpExchange::proxyConnection},
    {"Range", &HttpExchange::range},
    {"From", &HttpExchange::from},
};

constexpr TextHeader ResponseHeaders[] = {
    {"Server", &HttpExchange::server},
    {"Connection", &HttpExchange::responseConnection},
    {"Proxy-Connection", &HttpExchange::responseProxyConnection},
    {"Cache-Control", &HttpExchange::responseCacheControl},
    {"Location", &HttpExchange::location},
    {"Content-Type", &HttpExchange::contentType},
    {"Content-Version", &HttpExchange::contentVersion},
    {"Content-Encoding", &HttpExchange::contentEncoding},
    {"Content-Language", &HttpExchange::contentLanguage},
    {"Accept-Ranges", &HttpExchange::acceptRanges},
    {"Retry-After", &HttpExchange::retryAfter},
};

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Whether a comma-separated header value such as "keep-alive, Upgrade" holds the token.
bool hasToken(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    if (equalsNoCase(trimBlanks(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<std::int64_t> leadingNumber(std::string_view text) {
  text = trimBlanks(text);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// A port that is not a number counts as 80.
long proxyPort(std::string_view text) {
  text = trimBlanks(text);
  long port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  const bool whole = error == std::errc() && end == text.data() + text.size();
  return whole && port > 0 && port < 65536 ? port : 80;
}

bool storeTextHeader(std::span<const TextHeader> table, HttpExchange& exchange,
                     std::string_view line) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = trimBlanks(line.substr(0, colon));
  for (const TextHeader& header : table) {
    if (equalsNoCase(header.name, name)) {
      exchange.*header.field = trimBlanks(line.substr(colon + 1));
      return true;
    }
  }
  return false;
}

// "bytes 0-499/1234", or "bytes */1234" for a range the server could not satisfy.
void storeContentRange(HttpExchange& exchange, std::string_view value) {
  value = trimBlanks(value);
  if (startsWithNoCase(value, "bytes ")) value.remove_prefix(6);
  const auto slash = value.find('/');
  const auto dash = value.find('-');
  if (dash < slash) {
    exchange.contentRangeStart = leadingNumber(value.substr(0, dash)).value_or(0);
    exchange.contentRangeEnd = leadingNumber(value.substr(dash + 1, slash - dash - 1)).value_or(0);
  }
  if (slash != std::string_view::npos)
    exchange.contentRangeInstanceLength = leadingNumber(value.substr(slash + 1)).value_or(0);
}

void storeResponseHeader(HttpExchange& exchange, std::string_view line) {
  if (storeTextHeader(ResponseHeaders, exchange, line)) return;
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view name = trimBlanks(line.substr(0, colon));
  const std::string_view value = line.substr(colon + 1);
  if (equalsNoCase(name, "Content-Length"))
    exchange.contentLength = leadingNumber(value).value_or(-1);
  else if (equalsNoCase(name, "Content-Range"))
    storeContentRange(exchange, value);
}

// Whether the server means to keep the connection open after this response.
bool keepsAlive(const HttpExchange& exchange) {
  const auto says = [&exchange](std::string_view token) {
    return hasToken(exchange.responseConnection, token) ||
           hasToken(exchange.responseProxyConnection, token);
  };
  if (says("close")) return false;
  return exchange.responseHttp11 || says("keep-alive");
}

// "GET http://host/file HTTP/1.1": no colon in the method, a version at the end.
bool isRequestLine(std::string_view line) {
  const auto firstSpace = line.find(' ');
  const auto lastSpace = line.rfind(' ');
  return firstSpace != std::string_view::npos &&
         line.substr(0, firstSpace).find(':') == std::string_view::npos &&
         line.substr(lastSpace + 1).starts_with("HTTP/");
}

} // namespace

HttpError stoppedByUser() { return HttpError(HttpError::Kind::Other, 0, "Соединение прервано пользователем"); }

CurlList httpRequestHeaders(const HttpSettings& settings) {
  CurlList list(curl_slist_append(nullptr, "Accept: text/html, */*"));
  // HTTP/1.0 closes the connection after each file unless asked to keep it; a server that
  // agrees saves a connection per file.
  if (!settings.http11) list.reset(curl_slist_append(list.release(), "Connection: keep-alive"));
  if (settings.noCache) {
    list.reset(curl_slist_append(list.release(), "Cache-Control: no-cache"));
    list.reset(curl_slist_append(list.release(), "Pragma: no-cache"));
  }
  return list;
}

void applyHttpSettings(CURL* easy, const HttpSettings& settings, curl_slist* headers) {
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Mirrors move; a redirect may lead elsewhere on the web, never to another kind of address.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                   settings.http11 ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (!settings.userAgent.empty())
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  // The settings are the whole truth: an empty proxy means none, whatever http_proxy or
  // no_proxy in the environment say (proxy detection has read them already).
  curl_easy_setopt(easy, CURLOPT_PROXY, settings.proxyHost.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  if (!settings.proxyHost.empty()) {
    curl_easy_setopt(easy, CURLOPT_PROXYPORT, proxyPort(settings.proxyPort));
    if (settings.proxyAuth) {
      curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
      curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, settings.proxyUser.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, settings.proxyPassword.c_str());
    }
  }
  if (settings.serverAuth) {
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
    curl_easy_setopt(easy, CURLOPT_USERNAME, settings.serverUser.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, settings.serverPassword.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
  // Certificates are checked, against a private mirror's authority when one is given.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
  // A tunnel's "200 Connection established" is not the answer to our request.
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

HttpTransfer::HttpTransfer(const FileRequest& request, FileHandle file, EventLog& log, const AppState& state,
                           TransferProgress& progress, const HttpSettings& settings, ResumePoint resume)
    : m_requested(request), m_writeBuffer(std::make_unique_for_overwrite<char[]>(WriteBufferBytes)), m_file(std::move(file)),
      m_log(log), m_state(state), m_progress(progress), m_settings(settings),
      m_resume(resume) {
  // libcurl hands the body over in pieces of at most 16 KB; written as they come, a file
  // costs the disk one call per piece.
  std::setvbuf(m_file.get(), m_writeBuffer.get(), _IOFBF, WriteBufferBytes);
  m_request.url = request.url;
  m_exchange = m_request;
}

void HttpTransfer::attach(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_URL, m_requested.url.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorText);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, ReceiveBufferBytes);
  if (m_requested.maxBytes >= 0)
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_requested.maxBytes));
  // A range rather than libcurl's resumption, which fails outright when the server sends the
  // whole file: the file is then simply started over.
  const std::string range = m_resume.offset > 0 ? std::to_string(m_resume.offset) + "-" : std::string();
  curl_easy_setopt(easy, CURLOPT_RANGE, range.empty() ? nullptr : range.c_str());
  // The debug channel is the only one that shows the request as sent and the
  // connection's stages.
  curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, onDebug);
  curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
}

std::int64_t HttpTransfer::finish(CURL* easy, CURLcode result) {
  if (result == CURLE_ABORTED_BY_CALLBACK) throw stoppedByUser();
  // A redirect that was not followed (too many, another kind of address) is told as such.
  const bool redirectNotFollowed = m_exchange.statusCode / 100 == 3 && result != CURLE_OK;
  if (m_exchange.statusCode != 0 && !succeeded() && !redirectNotFollowed)
    throw HttpError(HttpError::Kind::Http, static_cast<int>(m_exchange.statusCode), m_exchange.statusText);
  if (result != CURLE_OK) throw failure(easy, result);
  if (std::fclose(m_file.release()) != 0) throw writeFailure(errno);
  m_progress.fileDone();
  logRedirect(easy);
  LogHttpExchange(m_log, m_exchange);
  return m_received;
}

void HttpTransfer::discard() {
  m_file.reset();
  std::remove(m_requested.path.c_str());
}

std::size_t HttpTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
  static_cast<HttpTransfer*>(self)->responseLine(trimBlanks(std::string_view(data, size * count)));
  return size * count;
}

std::size_t HttpTransfer::onWrite(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<HttpTransfer*>(self)->body(data, size * count);
}

int HttpTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<HttpTransfer*>(self)->m_state.stopRequested ? 1 : 0;
}

int HttpTransfer::onDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const std::string_view text(data, size);
  if (type == CURLINFO_TEXT)
    transfer->clientStatus(trimBlanks(text));
  else if (type == CURLINFO_HEADER_OUT)
    transfer->requestHead(text);
  return 0;
}

bool HttpTransfer::succeeded() const {
  const long code = m_exchange.statusCode;
  return code >= 200 && code < 300;
}

void HttpTransfer::clientStatus(std::string_view text) {
  for (std::string_view prefix : ClientStatusTexts) {
    if (startsWithNoCase(text, prefix)) {
      m_log.WriteLog(ClientStatusPrefix + std::string(text), kind::NoError, 0);
      return;
    }
  }
}

// The request as it went out; a repeated request (an authentication round) replaces it.
// Authorization lines are not kept.
void HttpTransfer::requestHead(std::string_view head) {
  while (!head.empty()) {
    const auto end = head.find('\n');
    const std::string_view line = trimBlanks(head.substr(0, end));
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (isRequestLine(line)) {
      m_request = HttpExchange{};
      m_request.url = m_requested.url;
      m_request.method = line.substr(0, line.find(' '));
      m_request.requestHttp11 = line.ends_with(" HTTP/1.1");
    } else {
      storeTextHeader(RequestHeaders, m_request, line);
    }
  }
  m_exchange = m_request;
}

// Only the last response counts: an interim 1xx or a proxy's refusal starts over.
void HttpTransfer::responseLine(std::string_view line) {
  HttpExchange& exchange = m_exchange;
  if (line.starts_with("HTTP/")) {
    exchange = m_request;
    const auto space = line.find(' ');
    exchange.responseHttp11 = line.substr(0, space) == "HTTP/1.1";
    exchange.statusText =
        space == std::string_view::npos ? std::string_view() : trimBlanks(line.substr(space));
    exchange.statusCode = static_cast<long>(leadingNumber(exchange.statusText).value_or(0));
  } else if (!line.empty()) {
    storeResponseHeader(exchange, line);
  } else {
    exchange.keepAlive = keepsAlive(exchange);
    if (succeeded() && !m_bodyBegun) beginBody();
  }
}

void HttpTransfer::beginBody() {
  m_bodyBegun = true;
  m_attemptExpected = std::max<std::int64_t>(m_exchange.contentLength, 0);
  if (m_resume.offset > 0) {
    if (m_exchange.statusCode != 206)
      startOver();
    else if (m_exchange.contentRangeStart == m_resume.offset) {
      m_received = m_resume.offset;
      m_crc = m_resume.crcState;
    } else
      m_wrongPart = true;
  }
  m_expected = m_received + m_attemptExpected;
  m_progress.bodyBegins(m_attemptExpected);
}

void HttpTransfer::startOver() {
  m_file.reset(std::fopen(m_requested.path.c_str(), "wb"));
  if (!m_file) {
    m_writeErrno = errno;
    return;
  }
  std::setvbuf(m_file.get(), m_writeBuffer.get(), _IOFBF, WriteBufferBytes);
  m_log.WriteLog("Сервер не продолжает файл с места обрыва, файл загружается заново: " +
                     maskedAddress(m_requested.url) + ".",
                 kind::NoError, 1);
}

std::optional<ResumePoint> HttpTransfer::resumePoint() const {
  // An attempt that failed before its body (a refused connection, a busy server) added
  // nothing, and the earlier part is still good.
  if (!m_bodyBegun) return m_resume.offset > 0 ? std::optional(m_resume) : std::nullopt;
  if (m_wrongPart || m_received == 0 || !hasToken(m_exchange.acceptRanges, "bytes")) return std::nullopt;
  return ResumePoint{m_received, m_crc};
}

void HttpTransfer::logRedirect(CURL* easy) const {
  char* final = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &final);
  if (final && m_requested.url != final)
    m_log.WriteLog("Файл получен по новому адресу: " + maskedAddress(final) + ".", kind::NoError, 1);
}

std::size_t HttpTransfer::body(const char* data, std::size_t size) {
  // The page of an error answer is not the file.
  if (!succeeded()) return size;
  if (m_wrongPart || !m_file) return CURL_WRITEFUNC_ERROR;
  if (m_requested.maxBytes >= 0 && m_received + static_cast<std::int64_t>(size) > m_requested.maxBytes) {
    m_tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  if (std::fwrite(data, 1, size, m_file.get()) != size) {
    m_writeErrno = errno;
    return CURL_WRITEFUNC_ERROR;
  }
  m_received += static_cast<std::int64_t>(size);
  m_attemptReceived += static_cast<std::int64_t>(size);
  // Summed on the way, so a file need not be read back to be checked.
  m_crc = UpdateCRC32(m_crc, data, size);
  m_progress.received(static_cast<std::int64_t>(size));
  return size;
}

HttpError HttpTransfer::writeFailure(int code) const {
  return HttpError(HttpError::Kind::Other, code,
                   "Ошибка записи в файл '" + m_requested.path + "': " + systemErrorText(code));
}

HttpError HttpTransfer::failure(CURL* easy, CURLcode result) const {
  // libcurl's own English account names what the code does not (the host, the address and
  // port, a certificate's fault): the detailed log keeps it as the client's message, while
  // the error itself is told in the program's words.
  if (m_errorText[0] && std::string_view(m_errorText) != curl_easy_strerror(result))
    m_log.WriteLog(ClientStatusPrefix + m_errorText, kind::NoError, 0);
  if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED)
    return HttpError(HttpError::Kind::Other, 0,
                     "Файл больше " + std::to_string(m_requested.maxBytes) + " байт: передача прервана");
  if (result == CURLE_TOO_MANY_REDIRECTS)
    return HttpError(HttpError::Kind::Other, 0,
                     "Слишком много переадресаций (больше " + std::to_string(MaxRedirects) + ")");
  long osErrno = 0;
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
  const auto socketError = [](int code) {
    return HttpError(HttpError::Kind::Socket, code, platform::nativeErrorText(code));
  };
  switch (result) {
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
    // The resolver's failures have no error number.
    return HttpError(HttpError::Kind::Socket, 0, curlErrorText(result));
  case CURLE_COULDNT_CONNECT:
    return socketError(osErrno != 0 ? static_cast<int>(osErrno) : platform::ConnectionRefused);
  case CURLE_SEND_ERROR:
  case CURLE_RECV_ERROR:
    if (osErrno != 0) return socketError(static_cast<int>(osErrno));
    break;
  case CURLE_PARTIAL_FILE:
    return HttpError(HttpError::Kind::Socket, platform::ConnectionReset,
                     "Соединение закрыто до конца файла: получено " + std::to_string(m_received) +
                         " из " + std::to_string(m_expected) + " байт");
  case CURLE_OPERATION_TIMEDOUT: {
    curl_off_t connectedAfter = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectedAfter);
    if (connectedAfter == 0) return socketError(platform::ConnectionTimedOut);
    return HttpError(HttpError::Kind::Other, 0,
                     "Передача остановилась: от сервера нет данных " + std::to_string(m_settings.stallTimeoutSeconds) + " с",
                     true);
  }
  case CURLE_PEER_FAILED_VERIFICATION: {
    long verifyResult = 0;
    char* refusedAt = nullptr; // after a redirect, not the address asked for
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &refusedAt);
    return HttpError(HttpError::Kind::Other, 0,
                     "Сертификат сервера " + urlHost(refusedAt ? refusedAt : "") + " не принят: " +
                         certificateProblemText(verifyResult, m_errorText));
  }
  case CURLE_SSL_CACERT_BADFILE:
    if (!m_settings.caFile.empty())
      return HttpError(HttpError::Kind::Other, 0, curlErrorText(result) + " из файла '" + m_settings.caFile + "'");
    break;
  case CURLE_WRITE_ERROR:
    if (m_wrongPart)
      return HttpError(HttpError::Kind::Other, 0,
                       "Сервер прислал часть файла с байта " + std::to_string(m_exchange.contentRangeStart) +
                           ", а не с байта " + std::to_string(m_resume.offset),
                       true);
    return writeFailure(m_writeErrno);
  default: break;
  }
  return HttpError(HttpError::Kind::Other, 0, curlFailureText(easy, result));
}

} // namespace vex
