/*
 * Controls the built-in HTTP server: its buttons on the server and internet pages, starting it
 * from the settings, and the callbacks the server makes into the window. startUp reads the port,
 * connection limit, software name, command settings and MIME table into a config and, once the
 * server runs, builds the catalog when its list file is missing. The port taken at start-up is
 * kept for the Local button.
 */
#include "app/server_control.h"

#include "app/distribution_pages.h"
#include "app/engine.h"
#include "app/greeting_page.h"
#include "app/main_window.h"
#include "app/operation_runner.h"
#include "app/page_builder.h"
#include "app/update_frame.h"
#include "core/build_info.h"
#include "platform/launcher.h"
#include "settings/ini_file.h"
#include "files/file_info.h"

#include <QPushButton>
#include <QTimer>

namespace vex {
namespace {

constexpr int InternetPage = 7;
constexpr int ServerPage = 18;
constexpr int RemoteUpdateDelayMs = 1000;

// The parsed whole number is narrowed to int; text that does not parse gives the fallback.
int wholeNumberOr(const std::string& text, int fallback) {
  long long value = 0;
  return IniFile::parseWholeNumber(text, value) ? static_cast<int>(value) : fallback;
}

} // namespace

ServerControl::ServerControl(MainWindow& window, Engine& engine, OperationRunner& runner)
    : QObject(&window), m_window(window), m_engine(engine), m_runner(runner) {
  QTabWidget* pages = window.pages();
  connect(PageBuilder::addButton(pages, ServerPage, "mimebuild", "Обновить MIME-кэш"), &QPushButton::clicked, this,
          &ServerControl::rebuildMime);
  connect(PageBuilder::addButton(pages, ServerPage, "testserv", "Проверить сервер"), &QPushButton::clicked, this,
          &ServerControl::testServer);
  connect(PageBuilder::addButton(pages, InternetPage, "Button42", "Локальный"), &QPushButton::clicked, this, [this] {
    const int port = m_port ? m_port : wholeNumberOr(m_engine.settings.text("_lochttpport"), 16555);
    m_engine.settings.setText("dir", "http://localhost:" + std::to_string(port) + "/");
  });
}

// The server stops before the members it calls back into are destroyed.
ServerControl::~ServerControl() { m_server.stop(); }

std::string ServerControl::cacheFile() const { return m_engine.settingsDir() + "vexbase.mimecache"; }

void ServerControl::startUp(const std::string& catalogDir) {
  Settings& s = m_engine.settings;
  if (!s.checked("_uselochttp")) return;
  // Served files must follow the bases: whatever the stored key says.
  s.setChecked("_http", true);
  // The MIME table is loaded from the cache or built only when amime is ticked.
  if (s.checked("amime")) m_mime->set(loadOrBuildMimeTable(cacheFile(), m_engine.log));
  HttpServerConfig config;
  config.port = m_port = wholeNumberOr(s.text("_lochttpport"), 16555);
  // A negative limit becomes 0 before the unsigned cast, so -5 gives 0 instead of a huge value.
  config.maxConnections = static_cast<unsigned>(std::max(0, wholeNumberOr(s.text("maxcon"), 0)));
  // Either the default name with the build stamp or the user's own ssoft text.
  config.serverSoftware = s.checked("servsoftdef") ? std::string("Vexbase by Tarn, build ") + build::BuildStamp
                                                   : s.text("ssoft");
  config.catalog.catalogFolder = catalogDir;
  config.catalog.commandsAllowed = s.checked("Vexcmd");
  config.catalog.commandPassword = s.text("rempwd");
  config.catalog.mimeTable = m_mime;
  config.catalog.detailedLog = s.checked("loghttp");
  // The catalog is checked only when the server has started.
  if (m_server.start(config, *this)) buildMissingCatalog(catalogDir);
}

// A server in front of a catalog without a list serves nothing until the next update; the
// catalog is built on the operation thread meanwhile.
void ServerControl::buildMissingCatalog(const std::string& catalogDir) {
  // Nothing is built when the list file exists or the claim fails, as it does while another
  // operation runs or the program is ending.
  if (entryExists(catalogDir + "drweb32.lst") || !m_runner.tryClaim()) return;
  m_engine.log.WriteLog("Каталог для локального http обновления не создан: создаем его.", kind::NoError, 1);
  m_runner.startClaimed(
      [services = m_window.distributionPages().catalogServices(), settings = m_engine.settings.snapshot()] {
        return BuildLocalCatalog(services, settings, settings.text("_ver"), -1);
      },
      [](bool) {});
}

std::string ServerControl::mimeTypeOf(const std::string& fileName) const {
  const auto table = m_mime->get();
  // An empty type when no table is set.
  return table ? table->typeFor(fileName) : std::string();
}

// Busy whenever any long operation holds the update-in-progress flag.
bool ServerControl::busy() const { return m_engine.state.updateInProgress; }

// From a server thread: the window's one-shot timer starts the update a second later,
// through the frame, with no sender.
std::optional<std::string> ServerControl::randomAnecdote() const { return m_window.greeting().anecdote(); }

void ServerControl::remoteUpdate() {
  QMetaObject::invokeMethod(this, [this] {
    QTimer::singleShot(RemoteUpdateDelayMs, this, [this] { m_window.updateFrame().internetClick(RunSender::None); });
  }, Qt::QueuedConnection);
}

void ServerControl::log(const std::string& text, LogKind kind, LogLevel level) { m_engine.log.WriteLog(text, kind, level); }

void ServerControl::rebuildMime() {
  // The button is looked up by object name and may be absent; it is greyed only while the cache is
  // rebuilt.
  auto* button = m_window.findChild<QPushButton*>("mimebuild");
  if (button) button->setEnabled(false);
  rebuildMimeCache(cacheFile(), *m_mime, m_engine.log, m_engine.folderRoutines);
  if (button) button->setEnabled(true);
}

void ServerControl::testServer() {
  auto* button = m_window.findChild<QPushButton*>("testserv");
  if (button) button->setEnabled(false);
  // A running server gets its catalog rebuilt, the result shown, then its root opened in the
  // browser on the stored port.
  if (m_server.running()) {
    if (m_window.distributionPages().createCatalog())
      m_engine.dialogs.InfoBox("Каталог HTTP обновления успешно создан.", 0);
    else
      m_engine.dialogs.InfoBox("Ошибка при создании каталога HTTP обновления.", 255);
    platform::openUrl("http://localhost:" + m_engine.settings.text("_lochttpport") + "/");
  } else {
    // The server is started only in startUp, so it needs a restart.
    m_engine.dialogs.InfoBox("Сервер не запущен. Требуется перезапуск Vexbase.", 254);
  }
  if (button) button->setEnabled(true);
}

} // namespace vex
