// The header dump of an exchange and the error report of a failed transfer.
#include "update/http_client.h"

#include "core/exception_text.h"
#include "files/path_text.h"
#include "platform/system_error_text.h"

#include <string>

namespace vex {

// Socket errors are transient only with a nonzero number, because code 0 marks a resolver failure
// that another attempt will not cure. HTTP statuses of 500 and up, and 429, are transient, while
// 404 or 403 are not. The Other kind falls back to the worthRetrying flag given to the
// constructor, as for a stalled transfer or a wrongly resumed part.
bool HttpError::transient() const {
  switch (m_kind) {
  case Kind::Socket: return m_code != 0; // a resolver's failure has no number
  case Kind::Http: return m_code >= 500 || m_code == 429;
  case Kind::Other: break;
  }
  return m_worthRetrying;
}

// The name fills the report's error-type line. Any kind other than Socket or Http gets the generic
// name.
const char* HttpError::typeName() const {
  switch (m_kind) {
  case Kind::Socket: return "ESocketError";
  case Kind::Http: return "EHttpProtocolError";
  case Kind::Other: break;
  }
  return "EVexbaseError";
}

// Each field becomes one NoError line at level 1, written as "label = value.", with booleans as 0
// or 1. Every dump therefore has the same lines in the same order, even when a header was absent:
// its text is empty, and ContentLength stays -1 when the header was missing.
void LogHttpExchange(EventLog& log, const HttpExchange& exchange) {
  const auto line = [&log](const std::string& text) { log.WriteLog(text, kind::NoError, 1); };
  const auto text = [&line](const char* label, const std::string& value) {
    line(std::string(label) + " = " + value + ".");
  };
  const auto number = [&text](const char* label, std::int64_t value) {
    text(label, std::to_string(value));
  };
  line("+--+ Файловый запрос.");
  text("Запрос: URL", exchange.url);
  number("Запрос: HTTP 1.1", exchange.requestHttp11 ? 1 : 0);
  text("Запрос: Host", exchange.host);
  text("Запрос: UserAgent", exchange.userAgent);
  text("Запрос: Connection", exchange.connection);
  text("Запрос: CacheControl", exchange.cacheControl);
  text("Запрос: ProxyConnection", exchange.proxyConnection);
  text("Запрос: Method", exchange.method);
  text("Запрос: Range", exchange.range);
  text("Запрос: From", exchange.from);
  number("Ответ: HTTP 1.1", exchange.responseHttp11 ? 1 : 0);
  text("Ответ: Server", exchange.server);
  text("Ответ: Connection", exchange.responseConnection);
  text("Ответ: ProxyConnection", exchange.responseProxyConnection);
  number("Ответ: Keep-Alive", exchange.keepAlive ? 1 : 0);
  text("Ответ: CacheControl", exchange.responseCacheControl);
  text("Ответ: Текст ответа", exchange.statusText);
  number("Ответ: Код ответа", exchange.statusCode);
  text("Ответ: Location", exchange.location);
  text("Ответ: ContentType", exchange.contentType);
  text("Ответ: ContentVersion", exchange.contentVersion);
  text("Ответ: ContentEncoding", exchange.contentEncoding);
  text("Ответ: ContentLanguage", exchange.contentLanguage);
  number("Ответ: ContentLength", exchange.contentLength);
  number("Ответ: ContentRangeStart", exchange.contentRangeStart);
  number("Ответ: ContentRangeEnd", exchange.contentRangeEnd);
  number("Ответ: ContentRangeInstanceLength", exchange.contentRangeInstanceLength);
  text("Ответ: AcceptRanges", exchange.acceptRanges);
  line("+--+ Конец запроса.");
}

void ReportUpdateError(EventLog& log, LogKind headlineKind, LogLevel headlineLevel,
                       const std::exception& error, const std::string& what,
                       const HttpExchange* exchange) {
  // Detail lines use NoError at level 1. Only the headline takes the caller's kind and level.
  const auto line = [&log](const std::string& text) { log.WriteLog(text, kind::NoError, 1); };
  // The cast picks the branch. Any exception that is not an HttpError is typed "Exception" and
  // gets the plain headline.
  const auto* httpError = dynamic_cast<const HttpError*>(&error);
  const std::string message = OneLine(exceptionText(error));
  const std::string target = what;
  line("Ниже представлена инфорация об ошибке при обновлении.");
  line("---");
  line("Тип ошибки: " + std::string(httpError ? httpError->typeName() : "Exception") + ".");
  line("Внутреннее сообщение об ошибке: " + message + ".");
  std::string headline;
  if (httpError && httpError->kind() == HttpError::Kind::Socket) {
    // A resolver's failure has no error number: its own text stands in.
    const int code = httpError->code();
    // For example, a resolver failure with code 0 gives "Ошибка #0 '<message>'.", quoting the
    // error's own text.
    headline = "Ошибка #" + std::to_string(code) + " '" + (code > 0 ? platform::nativeErrorText(code) : message) + "'.";
  } else if (httpError && httpError->kind() == HttpError::Kind::Http) {
    // The header dump appears only for HTTP status failures, and only when the caller passes an
    // exchange.
    if (exchange) LogHttpExchange(log, *exchange);
    // Statuses 404 and 403 get worded headlines naming the target. Any other status, such as 503,
    // gives "Ошибка #503 '<message>' при получении файла '<target>'."
    switch (httpError->code()) {
    case 404: headline = "файл '" + target + "' отсутствует на сервере (HTTP 404)."; break;
    case 403:
      headline = "Доступ запрещен. Файл '" + target + "' не будет получен (HTTP 403).";
      break;
    default:
      headline = "Ошибка #" + std::to_string(httpError->code()) + " '" + message +
                 "' при получении файла '" + target + "'.";
    }
  } else {
    headline = "Ошибка '" + message + "'.";
  }
  // The headline is written after the type and message lines and before the closing dashes.
  log.WriteLog(headline, headlineKind, headlineLevel);
  line("---");
  line("Конец информации об ошибке обновления.");
}

} // namespace vex
