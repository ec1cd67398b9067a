#pragma once

#include "distribution/catalog_request.h"

#include <memory>
#include <string>

namespace vex {

// Values fixed when the server starts (a change takes effect at the next start).
struct HttpServerConfig {
  int port = 16555;            // localhttpport
  unsigned maxConnections = 0; // maxserverconnections; 0: no limit
  std::string serverSoftware;  // the "Server" header of every answer
  CatalogConfig catalog;
};

// The built-in HTTP server over the local update catalog, on libmicrohttpd. It answers GET
// and HEAD through CatalogRequest on its own threads; log lines and the update command reach
// the program through ServerProgram, whose calls must not block.
class HttpServer {
public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on the port on every interface. False, with a red line through program.log,
  // when the server cannot start (the port is taken, for one). A running server is stopped
  // first. program must outlive the server.
  bool start(const HttpServerConfig& config, ServerProgram& program);
  // Closes every connection and returns when no request is being answered any more.
  void stop();
  bool running() const { return m_running != nullptr; }
  // loghttpClick: one log line per answered file request from now on.
  void setDetailedLog(bool on);

private:
  struct Running;
  std::unique_ptr<Running> m_running;
};

} // namespace vex
