#pragma once

#include "distribution/http_server.h"
#include "distribution/mime_table.h"

#include <QObject>

#include <memory>
#include <string>

namespace vex {

class Application;

// The built-in HTTP server over the local catalog: started once at start-up when it is
// switched on, its log lines handed to the event log, its update command carried out a
// second later.
class CatalogServer : public QObject, public ServerProgram {
  Q_OBJECT

public:
  explicit CatalogServer(Application& app);
  ~CatalogServer() override;

  // The start-up step, when `_uselochttp` is checked: the catalog is rebuilt after every
  // internet update from now on, the MIME table and the server are set up, and a catalog
  // without its list is built at once.
  void startUp();
  bool running() const { return m_server.running(); }
  int port() const { return m_port; }
  // The MIME type of a file name while a table is loaded; empty otherwise.
  std::string mimeTypeOf(const std::string& fileName) const;
  // The detailed log follows its box at once.
  void followDetailedLog(bool on) { m_server.setDetailedLog(on); }
  // mimebuild: the table and its cache file made anew.
  void rebuildMime();
  std::string cacheFile() const;

  bool busy() const override;
  void remoteUpdate() override;
  void log(const std::string& text, LogKind kind, LogLevel level) override;
  std::optional<std::string> randomAnecdote() const override;

private:
  void buildMissingCatalog();

  Application& m_app;
  HttpServer m_server;
  std::shared_ptr<MimeTableSlot> m_mime = std::make_shared<MimeTableSlot>();
  int m_port = 0;
  int m_listener = 0;
};

// The server's port as the settings give it: 16555 when the text is no whole number.
int serverPortOf(const std::string& text);

} // namespace vex
