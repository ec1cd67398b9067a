#pragma once

#include "distribution/http_server.h"
#include "distribution/mime_table.h"

#include <QObject>

#include <memory>
#include <string>

namespace vex {

class Engine;
class MainWindow;
class OperationRunner;

// The built-in HTTP server as the window runs it: started once at start-up when it is
// switched on, its log lines handed to the event log, its update command carried out a
// second later through the window's one-shot timer, and the buttons of its page.
class ServerControl : public QObject, public ServerProgram {
  Q_OBJECT

public:
  ServerControl(MainWindow& window, Engine& engine, OperationRunner& runner);
  ~ServerControl() override;

  // The start-up step, when `_uselochttp` is checked: the catalog is rebuilt after every
  // internet update from now on, the MIME table and the server are set up, and a catalog
  // without its list is built at once.
  void startUp(const std::string& catalogDir);
  bool running() const { return m_server.running(); }
  int port() const { return m_port; }
  // The MIME type of a file name while a table is loaded; empty otherwise.
  std::string mimeTypeOf(const std::string& fileName) const;

  bool busy() const override;
  void remoteUpdate() override;
  void log(const std::string& text, LogKind kind, LogLevel level) override;
  std::optional<std::string> randomAnecdote() const override;

  // The detailed log of the server follows its box at once.
  void followDetailedLog(bool on) { m_server.setDetailedLog(on); }
  void rebuildMime();
  void testServer();

private:
  std::string cacheFile() const;
  void buildMissingCatalog(const std::string& catalogDir);

  MainWindow& m_window;
  Engine& m_engine;
  OperationRunner& m_runner;
  HttpServer m_server;
  std::shared_ptr<MimeTableSlot> m_mime = std::make_shared<MimeTableSlot>();
  int m_port = 0;
};

} // namespace vex
