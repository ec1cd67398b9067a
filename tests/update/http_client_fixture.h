#pragma once

#include "update/http_client.h"

#include "support/engine_fixture.h"
#include "support/loopback_servers.h"

#include <chrono>
#include <string>
#include <vector>

namespace vex {

using namespace std::chrono_literals;

inline const std::string ScriptedServer = std::string(VEXBASE_FIXTURES) + "/http/scripted_server.py";
inline const std::string ClientStatusPrefix = "Сообщение клиента Indy/HTTP: ";
inline const std::string StoppedText = "Соединение прервано пользователем";

// Also keeps the status bar and the progress calls, in order.
class StatusRecordingUiPort : public test::RecordingUiPort {
public:
  void status(int panel, const std::string& text) override {
    calls.push_back(std::to_string(panel) + ":" + text);
  }
  void progressBegin(std::int64_t max) override { calls.push_back("begin:" + std::to_string(max)); }
  void progress(std::int64_t position) override {
    calls.push_back("progress:" + std::to_string(position));
  }
  void progressEnd() override { calls.push_back("end"); }

  std::vector<std::string> calls;
};

using HttpLine = test::RecordingUiPort::LogLine;

class HttpClientFixture : public test::EngineFixture {
protected:
  HttpClientFixture() {
    settings.userAgent = "Vexbase test";
    // Each case meets its failure once; the cases of repeated attempts ask for them.
    settings.retries = 0;
    settings.firstRetryPause = 100ms;
  }

  std::int64_t fetch(const std::string& url) {
    client.ConfigureHttpClient(settings);
    return client.GetFile(url, target);
  }

  // The error of a fetch that has to fail.
  HttpError fetchError(const std::string& url) {
    try {
      fetch(url);
    } catch (const HttpError& error) {
      return error;
    }
    ADD_FAILURE() << url << " was fetched";
    return HttpError(HttpError::Kind::Other, 0, "fetched");
  }

  // What the transfer logged, without the connection's stages.
  std::vector<HttpLine> transferLog() const {
    std::vector<HttpLine> lines;
    for (const HttpLine& line : loggedLines())
      if (!line.text.starts_with(ClientStatusPrefix)) lines.push_back(line);
    return lines;
  }

  void report(const std::exception& error, const std::string& what) {
    ReportUpdateError(log, kind::Error, 3, error, what, &client.lastExchange());
  }

  StatusRecordingUiPort bar;
  AppState state;
  HttpClient client{bar, log, state};
  HttpSettings settings;
  std::string target = dir / "received.tmp";
};

class HttpClientTest : public HttpClientFixture {
protected:
  std::string requests() const { return test::readFile(record); }

  std::string record = dir / "requests.txt";
  test::LoopbackPeer server = test::startPythonScript(ScriptedServer, {record});
};

} // namespace vex
