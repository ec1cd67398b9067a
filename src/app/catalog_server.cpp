/*
 * Connects an HttpServer that serves the local catalog to the application's settings, event log
 * and update runs. The constructor registers a settings listener so that ticking "loghttp" reaches
 * the running server at once, and the destructor removes that listener before stopping the server.
 * startUp turns settings into an HttpServerConfig, hands the server the same MIME table slot this
 * object keeps, and after a successful start builds a catalog that lacks its list. The server
 * calls back through the ServerProgram overrides, and remoteUpdate moves its request to the main
 * thread before acting.
 */
#include "app/catalog_server.h"

#include "app/application.h"
#include "app/greeter.h"
#include "app/operation_runner.h"
#include "app/update_frame.h"
#include "core/build_info.h"
#include "files/file_info.h"
#include "settings/ini_file.h"

#include <QTimer>

namespace vex {
namespace {

constexpr int RemoteUpdateDelayMs = 1000;

// Any text that IniFile::parseWholeNumber rejects gives the fallback, so an empty or garbled
// setting never fails start-up.
int wholeNumberOr(const std::string& text, int fallback) {
  long long value = 0;
  return IniFile::parseWholeNumber(text, value) ? static_cast<int>(value) : fallback;
}

} // namespace

int serverPortOf(const std::string& text) { return wholeNumberOr(text, 16555); }

CatalogServer::CatalogServer(Application& app) : QObject(&app), m_app(app) {
  // The returned id is kept so the destructor can remove exactly this listener, whose callback
  // captures this.
  m_listener = m_app.engine().settings.addListener([this](const std::string& name) {
    if (name == "loghttp") followDetailedLog(m_app.engine().settings.checked("loghttp"));
  });
}

CatalogServer::~CatalogServer() {
  // The listener goes first, so no settings change can call into a server that is being stopped.
  m_app.engine().settings.removeListener(m_listener);
  m_server.stop();
}

std::string CatalogServer::cacheFile() const { return m_app.engine().settingsDir() + MimeCacheName; }

void CatalogServer::startUp() {
  Engine& engine = m_app.engine();
  Settings& s = engine.settings;
  // When the server is off nothing is set up, and port() keeps returning 0.
  if (!s.checked("_uselochttp")) return;
  // Served files must follow the bases: whatever the stored key says.
  s.setChecked("_http", true);
  // Without "amime" the slot stays empty, so mimeTypeOf answers an empty string for every name.
  if (s.checked("amime")) m_mime->set(loadOrBuildMimeTable(cacheFile(), engine.log));
  HttpServerConfig config;
  config.port = m_port = serverPortOf(s.text("_lochttpport"));
  // A negative or unreadable "maxcon" becomes 0: "-5" gives max(0, -5) = 0, and "abc" gives the
  // fallback 0.
  config.maxConnections = static_cast<unsigned>(std::max(0, wholeNumberOr(s.text("maxcon"), 0)));
  config.serverSoftware = s.checked("servsoftdef") ? std::string("Vexbase by Tarn, build ") + build::BuildStamp
                                                   : s.text("ssoft");
  config.catalog.catalogFolder = m_app.catalogDir();
  config.catalog.commandsAllowed = s.checked("Vexcmd");
  config.catalog.commandPassword = s.text("rempwd");
  // The server holds the same shared slot, so a table that rebuildMime stores later is the one it
  // serves with.
  config.catalog.mimeTable = m_mime;
  config.catalog.detailedLog = s.checked("loghttp");
  // The catalog is only checked when the server actually started.
  if (m_server.start(config, *this)) buildMissingCatalog();
}

// A server in front of a catalog without a list serves nothing until the next update; the
// catalog is built on the operation thread meanwhile.
void CatalogServer::buildMissingCatalog() {
  // Returns without a log line when the list already exists or another operation holds the runner.
  if (entryExists(m_app.catalogDir() + "drweb32.lst") || !m_app.runner().tryClaim()) return;
  Engine& engine = m_app.engine();
  engine.log.WriteLog("Каталог для локального http обновления не создан: создаем его.", kind::NoError, 1);
  // startClaimed uses the claim taken by tryClaim above, and the completion callback ignores the
  // result.
  m_app.runner().startClaimed(
      [services = m_app.catalogServices(), settings = engine.settings.snapshot()] {
        return BuildLocalCatalog(services, settings, settings.text("_ver"), -1);
      },
      [](bool) {});
}

std::string CatalogServer::mimeTypeOf(const std::string& fileName) const {
  // The slot is read once and that result is both tested and used, so a table set in between is
  // not mixed in.
  const auto table = m_mime->get();
  return table ? table->typeFor(fileName) : std::string();
}

bool CatalogServer::busy() const { return m_app.engine().state.updateInProgress; }

std::optional<std::string> CatalogServer::randomAnecdote() const { return m_app.greeter().anecdote(); }

// From a server thread: the update starts a second later on the main thread, with no sender.
void CatalogServer::remoteUpdate() {
  // The queued call runs on this object's thread, whose event loop the single-shot timer needs.
  QMetaObject::invokeMethod(this, [this] {
    QTimer::singleShot(RemoteUpdateDelayMs, this, [this] { m_app.updates().internetClick(RunSender::None); });
  }, Qt::QueuedConnection);
}

void CatalogServer::log(const std::string& text, LogKind kind, LogLevel level) {
  m_app.engine().log.WriteLog(text, kind, level);
}

void CatalogServer::rebuildMime() {
  rebuildMimeCache(cacheFile(), *m_mime, m_app.engine().log, m_app.engine().folderRoutines);
}

} // namespace vex
