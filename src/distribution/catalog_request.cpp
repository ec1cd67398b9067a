#include "distribution/catalog_request.h"

#include "core/build_info.h"
#include "platform/confined_open.h"
#include "platform/paths.h"

#include <algorithm>

namespace vex {

namespace {

constexpr const char* NoCache = "no-cache";
constexpr const char* HtmlType = "text/html";
constexpr const char* UntypedType = "application/untyped-data";
constexpr const char* BadPassword = "BAD PASSWORD!!!";
constexpr const char* RefusalText =
    "Sorry, can't parse you commad now because this feature disabled or busy now";
// Most characters a request may name after its first delimiter. Cutting a longer path to this
// length could answer with another file than the one asked for, so it is not found instead.
constexpr std::size_t MaxPathCharacters = 255;

CatalogResponse emptyResponse(unsigned status, std::string type) {
  CatalogResponse response;
  response.status = status;
  response.headers = {
      {"Cache-Control", NoCache}, {"Pragma", NoCache}, {"Content-Type", std::move(type)}};
  return response;
}

CatalogResponse textResponse(unsigned status, std::string body) {
  CatalogResponse response = emptyResponse(status, HtmlType);
  response.body = std::move(body);
  return response;
}

std::string notFoundPage(std::string_view document) {
  return "<html><head><title>Error</title></head><body><h1>NOT FOUND!</h1><br> You request was: "
         "<b>" +
         escapeHtml(document) +
         "</b> but no such file on Vexbase server!<br><a href=\"/index.html\">You can visit server "
         "index here...</a><br><br><hr><small>Vexbase by Tarn &mdash; <a href=\"" +
         std::string(build::HomePage) + "\">" + build::HomePage + "</a></small></body></html>";
}

// The character a %XX escape at the position stands for; nothing when there is none.
std::optional<char> escapeAt(std::string_view text, std::size_t at) {
  const auto hexValue = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text[at] != '%' || at + 2 >= text.size()) return std::nullopt;
  const int high = hexValue(text[at + 1]);
  const int low = hexValue(text[at + 2]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<char>(high * 16 + low);
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), asciiLower);
  return result;
}

std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string extensionOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : lowerCase(name.substr(dot));
}

} // namespace

CatalogFile::~CatalogFile() {
  if (m_fd >= 0) platform::closeFile(m_fd);
}

CatalogFile::CatalogFile(CatalogFile&& other) noexcept
    : m_fd(other.release()), m_size(other.m_size) {}

CatalogFile& CatalogFile::operator=(CatalogFile&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) platform::closeFile(m_fd);
    m_fd = other.release();
    m_size = other.m_size;
  }
  return *this;
}

std::string CatalogResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return value;
  return {};
}

CatalogRequest::CatalogRequest(CatalogConfig config, ServerProgram& program)
    : m_config(std::move(config)), m_program(program), m_detailedLog(m_config.detailedLog),
      m_guard(m_config.clock) {}

CatalogResponse CatalogRequest::answer(std::string_view wireDocument, const std::string& client) const {
  const std::string document = decodePercent(wireDocument);
  std::string path = document;
  std::replace(path.begin(), path.end(), '/', '\\');
  if (m_config.commandsAllowed && !m_program.busy() && path.starts_with("\\:"))
    return commandAnswer(path, client);
  return fileAnswer(document, std::move(path));
}

CatalogResponse CatalogRequest::commandAnswer(const std::string& path, const std::string& client) const {
  // An address that guessed wrong too often gets no answer but this, without a check.
  if (m_guard.blocked(client)) return textResponse(200, BadPassword);
  if (path == "\\:version") return textResponse(200, build::BuildStamp);
  if (path == "\\:saymejoke")
    return textResponse(200,
                        m_program.randomAnecdote().value_or("not configured for this thing..."));
  if (path.starts_with("\\:updatenow")) {
    const std::size_t at = path.find('@');
    const std::string_view offered =
        at == std::string::npos ? std::string_view(path) : std::string_view(path).substr(at + 1);
    if (!constantTimeEquals(offered, m_config.commandPassword)) {
      CatalogResponse response = textResponse(200, BadPassword);
      response.log.push_back({"Неверный пароль команды обновления с адреса " + client + ".", kind::Error, 3});
      if (m_guard.wrongPassword(client))
        response.log.push_back({"Адрес " + client + " заблокирован на минуту: " +
                                    std::to_string(CommandGuard::MaxWrong) + " неверных паролей за минуту.",
                                kind::Error, 3});
      return response;
    }
    m_program.remoteUpdate();
    return textResponse(200, "Accepted ok.");
  }
  return textResponse(200, "What is '" + escapeHtml(path) +
                               "'?. I don't know this command. Maybe you can do it yourself?");
}

CatalogResponse CatalogRequest::fileAnswer(const std::string& document, std::string path) const {
  if (path == "\\" || path == "\\index.htm") path = "index.html";
  if (const std::size_t slash = path.find('\\'); slash != std::string::npos)
    path.erase(0, slash + 1);

  const std::optional<std::string> relative =
      characterCount(path) <= MaxPathCharacters ? confinedRelativePath(path) : std::nullopt;
  const bool detailed = m_detailedLog;
  if (relative) {
    const std::string file = platform::withTrailingDelimiter(m_config.catalogFolder) + *relative;
    if (const auto found = platform::openInsideFolder(m_config.catalogFolder, *relative)) {
      CatalogFile opened(found->fd, found->size);
      std::string type = UntypedType;
      const std::shared_ptr<const MimeTable> table =
          m_config.mimeTable ? m_config.mimeTable->get() : nullptr;
      if (extensionOf(*relative) == ".html")
        type = HtmlType;
      else if (table)
        type = table->typeFor(*relative);
      CatalogResponse response = emptyResponse(200, type);
      if (detailed)
        response.log.push_back({"Отвечаем на запрос " + loggableDocument(document) +
                                    ": код 200, размер " + std::to_string(opened.size()) +
                                    ", тип '" + type + "', файл '" + file + "'.",
                                kind::NoError, 1});
      response.file = std::move(opened);
      return response;
    }
  }
  if (document.size() >= 2 && document[1] == ':') return textResponse(200, RefusalText);

  CatalogResponse response = textResponse(404, notFoundPage(document));
  if (detailed)
    response.log.push_back({"Отвечаем на неверный запрос " + loggableDocument(document) +
                                ": код 404, размер " + std::to_string(response.body.size()) +
                                ", тип '" + HtmlType + "'.",
                            kind::NoError, 1});
  return response;
}

std::string decodePercent(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::optional<char> escaped = escapeAt(text, i);
    result.push_back(escaped.value_or(text[i]));
    if (escaped) i += 2;
  }
  return result;
}

std::string escapeHtml(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '&': result += "&amp;"; break;
    case '<': result += "&lt;"; break;
    case '>': result += "&gt;"; break;
    case '"': result += "&quot;"; break;
    case '\'': result += "&#39;"; break;
    default: result.push_back(c);
    }
  }
  return result;
}

std::string loggableDocument(std::string_view document) {
  // Library messages quote the path as it came on the wire, where the command and its "@"
  // may be escapes: they are looked for in the decoded text, and the text cut as given.
  std::string lower;
  std::vector<std::size_t> endOf; // where each decoded character ends in the document
  for (std::size_t i = 0; i < document.size(); ++i) {
    const std::optional<char> escaped = escapeAt(document, i);
    lower.push_back(asciiLower(escaped.value_or(document[i])));
    if (escaped) i += 2;
    endOf.push_back(i + 1);
  }
  const std::size_t command = lower.find(":updatenow");
  if (command == std::string::npos) return std::string(document);
  const std::size_t at = lower.find('@', command);
  if (at == std::string::npos) return std::string(document);
  return std::string(document.substr(0, endOf[at])) + "***";
}

bool constantTimeEquals(std::string_view offered, std::string_view expected) {
  // Every byte of the offered text is looked at, whatever matched before it.
  std::size_t difference = offered.size() ^ expected.size();
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const unsigned char wanted = i < expected.size() ? static_cast<unsigned char>(expected[i]) : 0;
    difference |= static_cast<unsigned char>(offered[i]) ^ wanted;
  }
  return difference == 0;
}

std::optional<std::string> confinedRelativePath(std::string_view path) {
  std::string relative(path);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos)
    return std::nullopt;
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    const std::string_view part = std::string_view(relative).substr(start, end - start);
    const bool drive = part.size() >= 2 && part[1] == ':' &&
                       ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
    if (part == ".." || drive) return std::nullopt;
    start = end + 1;
  }
  return relative;
}

} // namespace vex
