#include "distribution/http_server.h"

#include "platform/file_descriptor.h"
#include "platform/sockets.h"
#include "platform/system_error_text.h"

#include <microhttpd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace vex {

namespace {

// An idle or stalled client loses its connection after this long.
constexpr unsigned ConnectionTimeoutSeconds = 30;
// Request line and headers must fit in this much memory per connection; larger requests are
// answered with an error by libmicrohttpd.
constexpr std::size_t ConnectionMemoryLimit = 32 * 1024;
// Files up to this size are read and sent together with their headers in one segment; with
// sendfile the client would be woken twice per answer, which costs more than the copy.
constexpr std::uint64_t InlineFileLimit = 64 * 1024;
constexpr const char* MethodNotAllowedText = "Method not allowed";
constexpr const char* BodyRefusedText = "Request bodies are not accepted";

// Paths reach the answer logic as they came on the wire: it decodes them itself, before it
// checks them, and a %00 must not cut the path short on the way.
size_t keepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

// The client's IP address as text, by which wrong command passwords are counted.
std::string clientAddress(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return "?";
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* address = info->client_addr;
  const void* raw = address->sa_family == AF_INET6
                        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr)
                        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
  return inet_ntop(address->sa_family, raw, text, sizeof text) ? text : "?";
}

// Worker threads, each with its own event loop (epoll; select on Windows) over many
// connections: an idle or slow client costs a socket, not a thread, and a busy catalog keeps
// every core at work. Twice the cores, so a thread that waits on the disk leaves the core to
// another.
unsigned threadPoolSize() { return 2 * std::max(1u, std::thread::hardware_concurrency()); }

// The whole of a small file in a buffer that the response frees. Nothing when the file cannot
// be read in full: the connection is then closed, as a failed sendfile would close it, and the
// client never takes a short file for a whole one.
MHD_Response* responseFromSmallFile(const CatalogFile& file) {
  const auto size = static_cast<std::size_t>(file.size());
  char* data = static_cast<char*>(std::malloc(std::max<std::size_t>(size, 1)));
  if (!data) return nullptr;
  MHD_Response* response = platform::readAt(file.fd(), data, size, 0)
                               ? MHD_create_response_from_buffer(size, data, MHD_RESPMEM_MUST_FREE)
                               : nullptr;
  if (!response) std::free(data);
  return response;
}

bool hasBody(MHD_Connection* connection) {
  const char* length =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  return (length && std::strcmp(length, "0") != 0) ||
         MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                     MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr;
}

} // namespace

struct HttpServer::Running {
  Running(const HttpServerConfig& config, ServerProgram& program)
      : request(config.catalog, program), program(program), software(config.serverSoftware),
        maxConnections(config.maxConnections) {}

  static void onLibraryMessage(void* self, const char* format, va_list arguments);
  static MHD_Result onAccept(void* self, const sockaddr*, socklen_t);
  static void onConnection(void* self, MHD_Connection*, void**,
                           MHD_ConnectionNotificationCode code);
  static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url,
                              const char* method, const char* version, const char* uploadData,
                              size_t* uploadSize, void** state);

  MHD_Result reply(MHD_Connection* connection, unsigned status, const std::string& text,
                   const char* allow = nullptr) const;
  MHD_Result reply(MHD_Connection* connection, CatalogResponse& answer) const;

  CatalogRequest request;
  ServerProgram& program;
  const std::string software;
  const unsigned maxConnections;
  std::atomic<unsigned> openConnections{0};
  MHD_Daemon* daemon = nullptr;
  // The system's error number behind libmicrohttpd's first complaint while starting, for the
  // report of a failed start in the program's words.
  std::mutex startMutex;
  int startError = 0;
  std::atomic<bool> listening{false};
};

void HttpServer::Running::onLibraryMessage(void* self, const char* format, va_list arguments) {
  const int error = platform::lastSocketError(); // libmicrohttpd complains right after the call that failed
  auto& running = *static_cast<Running*>(self);
  if (!running.listening) {
    std::lock_guard lock(running.startMutex);
    if (running.startError == 0) running.startError = error;
    return;
  }
  char buffer[512];
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  // Clients that go away mid-answer are routine for a server: only the detailed log shows it.
  // The library may quote the request, so a command's password is hidden here too.
  if (running.request.detailedLog())
    running.program.log("HTTP сервер: " + loggableDocument(text), kind::NoError, 0);
}

// libmicrohttpd at its own limit stops accepting and lets clients wait in the listen queue;
// a client over our limit is accepted and closed at once instead, so it knows. Workers that
// accept at the same instant may each let one client past the count before it rises.
MHD_Result HttpServer::Running::onAccept(void* self, const sockaddr*, socklen_t) {
  const auto& running = *static_cast<const Running*>(self);
  return running.maxConnections == 0 || running.openConnections < running.maxConnections ? MHD_YES
                                                                                         : MHD_NO;
}

void HttpServer::Running::onConnection(void* self, MHD_Connection*, void**,
                                       MHD_ConnectionNotificationCode code) {
  auto& running = *static_cast<Running*>(self);
  if (code == MHD_CONNECTION_NOTIFY_STARTED)
    ++running.openConnections;
  else
    --running.openConnections;
}

MHD_Result HttpServer::Running::onRequest(void* self, MHD_Connection* connection, const char* url,
                                          const char* method, const char*, const char*, size_t*,
                                          void** state) {
  const auto& running = *static_cast<const Running*>(self);
  if (!*state) {
    // Refusals go out at once and close the connection, so an unwanted body is never read.
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 &&
        std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
      return running.reply(connection, MHD_HTTP_METHOD_NOT_ALLOWED, MethodNotAllowedText,
                           "GET, HEAD");
    if (hasBody(connection))
      return running.reply(connection, MHD_HTTP_CONTENT_TOO_LARGE, BodyRefusedText);
    // An answer queued on this first call would cost the connection its keep-alive.
    *state = self;
    return MHD_YES;
  }
  CatalogResponse answer = running.request.answer(url, clientAddress(connection));
  for (const CatalogLogLine& line : answer.log)
    running.program.log(line.text, line.kind, line.level);
  return running.reply(connection, answer);
}

MHD_Result HttpServer::Running::reply(MHD_Connection* connection, unsigned status,
                                      const std::string& text, const char* allow) const {
  CatalogResponse answer;
  answer.status = status;
  answer.headers = {{MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain"}};
  if (allow) answer.headers.emplace_back(MHD_HTTP_HEADER_ALLOW, allow);
  answer.body = text;
  return reply(connection, answer);
}

MHD_Result HttpServer::Running::reply(MHD_Connection* connection, CatalogResponse& answer) const {
  MHD_Response* response = nullptr;
  if (answer.file.isOpen() && answer.file.size() <= InlineFileLimit) {
    response = responseFromSmallFile(answer.file);
  } else if (answer.file.isOpen()) {
    // Sent with sendfile(); the response closes the descriptor when it is done with it.
    response = MHD_create_response_from_fd64(answer.file.size(), answer.file.fd());
    if (response) answer.file.release();
  } else {
    response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(),
                                               MHD_RESPMEM_MUST_COPY);
  }
  if (!response) return MHD_NO;
  for (const auto& [name, value] : answer.headers)
    MHD_add_response_header(response, name.c_str(), value.c_str());
  if (!software.empty())
    MHD_add_response_header(response, MHD_HTTP_HEADER_SERVER, software.c_str());
  const MHD_Result queued = MHD_queue_response(connection, answer.status, response);
  MHD_destroy_response(response);
  return queued;
}

HttpServer::HttpServer() = default;

HttpServer::~HttpServer() { stop(); }

bool HttpServer::start(const HttpServerConfig& wanted, ServerProgram& program) {
  stop();
  HttpServerConfig config = wanted;
  // Without a password anyone could start updates.
  if (config.catalog.commandsAllowed && config.catalog.commandPassword.empty()) {
    program.log("Команды VexCommands отключены: не задан пароль на управление.", kind::Error, 3);
    config.catalog.commandsAllowed = false;
  }
  auto running = std::make_unique<Running>(config, program);
  const std::string failure =
      "Невозможно запустить HTTP сервер на порту " + std::to_string(config.port) + ": ";
  if (config.port < 1 || config.port > 65535) {
    program.log(failure + "неверный номер порта.", kind::Error, 3);
    return false;
  }
  Running* self = running.get();
  errno = 0;
  running->daemon = MHD_start_daemon(
      MHD_USE_AUTO_INTERNAL_THREAD | MHD_USE_ERROR_LOG, static_cast<std::uint16_t>(config.port),
      &Running::onAccept, self, &Running::onRequest, self, MHD_OPTION_EXTERNAL_LOGGER,
      &Running::onLibraryMessage, self, MHD_OPTION_NOTIFY_CONNECTION, &Running::onConnection, self,
      MHD_OPTION_THREAD_POOL_SIZE, threadPoolSize(), MHD_OPTION_UNESCAPE_CALLBACK, &keepEscapes,
      nullptr, MHD_OPTION_PER_IP_CONNECTION_LIMIT, 0u, MHD_OPTION_CONNECTION_TIMEOUT,
      ConnectionTimeoutSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemoryLimit,
      MHD_OPTION_END);
  if (!running->daemon) {
    std::lock_guard lock(running->startMutex);
    program.log(
        failure + (running->startError != 0 ? platform::nativeErrorText(running->startError) : "ошибка запуска") + ".",
        kind::Error, 3);
    return false;
  }
  running->listening = true;
  m_running = std::move(running);
  return true;
}

void HttpServer::stop() {
  if (!m_running) return;
  MHD_stop_daemon(m_running->daemon);
  m_running.reset();
}

void HttpServer::setDetailedLog(bool on) {
  if (m_running) m_running->request.setDetailedLog(on);
}

} // namespace vex
