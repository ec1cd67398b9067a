// Serves a folder with the built-in HTTP server until SIGTERM or SIGINT, for load tests:
//   serve_catalog FOLDER PORT
#include "core/build_info.h"
#include "distribution/http_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Log lines go to standard error; nothing else is asked of the program.
class ConsoleProgram : public vex::ServerProgram {
public:
  bool busy() const override { return false; }
  void remoteUpdate() override {}
  void log(const std::string& text, vex::LogKind kind, vex::LogLevel level) override {
    std::fprintf(stderr, "[%d : %d] %s\n", kind, level, text.c_str());
  }
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER PORT\n", argv[0]);
    return 2;
  }
  // Blocked before the server's threads exist, so only sigwait() below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  vex::HttpServerConfig config;
  config.port = std::atoi(argv[2]);
  config.serverSoftware = std::string("Vexbase by Tarn, build ") + vex::build::BuildStamp;
  config.catalog.catalogFolder = argv[1];
  ConsoleProgram program;
  vex::HttpServer server;
  if (!server.start(config, program)) return 1;

  int received = 0;
  sigwait(&stopSignals, &received);
  server.stop();
  return 0;
}
