// The program's start-up sequence and its exit, in their order.
#include "app/application.h"

#include "app/catalog_server.h"
#include "app/exit_codes.h"
#include "app/greeter.h"
#include "app/operation_runner.h"
#include "app/page_table.h"
#include "app/power_clock.h"
#include "app/schedule_clock.h"
#include "app/stored_settings.h"
#include "app/time_sync_frame.h"
#include "app/update_frame.h"
#include "app/voice.h"
#include "files/file_info.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/staged_file.h"
#include "settings/exit_save.h"
#include "settings/settings_file.h"
#include "settings/startup_values.h"
#include "settings/syntax.h"
#include "update/internet_update.h"
#include "update/pending_replacements.h"

#include <cstdlib>

namespace vex {

Application::Application(Engine& engine, CommandLine commandLine)
    : m_engine(engine), m_commandLine(std::move(commandLine)),
      m_noWindow(std::make_unique<NoWindow>([this] { exitProgram(); })), m_shell(m_noWindow.get()),
      m_runner(new OperationRunner(this, engine)), m_greeter(new Greeter(*this)), m_voice(new Voice(*this)),
      m_clock(new PowerClock(*this)), m_timeSync(new TimeSyncFrame(*this)), m_updates(new UpdateFrame(*this)),
      m_schedule(new ScheduleClock(*this)), m_server(new CatalogServer(*this)) {
  // The log's filters follow the report page at once.
  m_listener = m_engine.settings.addListener(
      [this](const std::string&) { m_engine.log.setFilters(logFiltersOf(m_engine.settings)); });
}

Application::~Application() {
  m_engine.settings.removeListener(m_listener);
  // The parts use the application as they go, so they go while it is still whole (QObject
  // would delete them after it), in the order they were made: the runner first, which waits
  // for a running operation.
  const QObjectList parts = children();
  for (QObject* part : parts) delete part;
}

bool Application::busy() const { return m_engine.state.updateInProgress || m_startingUp; }

void Application::startUp() {
  m_startingUp = true;
  m_shell->showPage(page::Update);
  loadSettings();
  m_greeter->startUp();
  m_voice->startUp();
  m_shell->startedUp();
  runUnattended();
  // An unattended run that ended the program leaves nothing to serve or schedule.
  if (!m_exited) {
    m_server->startUp();
    m_schedule->startUp();
    m_clock->startUp();
  }
  m_startingUp = false;
}

// Where the settings live, the settings with the effects of their keys, and the log file.
void Application::loadSettings() {
  StoredSettings stored = loadStoredSettings(m_engine, m_commandLine);
  m_catalogDir = resolveCatalogDir(m_engine.settings.text("ldirpath"), m_engine.pathVariables());
  m_shell->settingsLoaded(stored.context.translitMode && !m_commandLine.russian);
  applyStartupValues();

  m_engine.log.OpenLogFile(logFileSettingsOf(m_engine.settings));
  if (!stored.readFailure.empty()) reportUnreadSettings(stored.path, stored.readFailure);
  reportMissingSelfExtractor();
  // Files an earlier update could not replace go in place now, before anything uses them.
  PendingReplacements(m_engine.settingsDir() + PendingReplacements::FileName)
      .applyAll(m_engine.log, entryFoldersOf(m_engine.settings, m_engine.pathVariables(), m_engine.ownPaths()));
  removeLeftoverStagedFiles();
  LoadLateSettings(stored.ini, m_engine.settings, stored.context);
}

// The values that act until the next start.
void Application::applyStartupValues() {
  m_engine.fixCopyOptions(copyOptionsOf(m_engine.settings));
  m_engine.log.setFilters(logFiltersOf(m_engine.settings));
  if (m_engine.settings.checked("console")) m_engine.log.setConsoleEcho(&platform::debugConsole());
}

// Said once the log file is open, so the report keeps it too. A box only for a user who
// is there: an unattended run must not wait for an answer.
void Application::reportUnreadSettings(const std::string& path, const std::string& reason) {
  const std::string text = "Невозможно прочитать файл настроек \"" + path + "\": " + reason +
                           ". Программа работает с настройками по умолчанию, файл не будет перезаписан.";
  m_engine.log.WriteLog(text, kind::Error, 3);
  if (!m_engine.headless() && !m_commandLine.unattended()) m_engine.dialogs.InfoBox(text, 255);
}

// The setting stays as the user chose it; the archive step fails with its own line too.
void Application::reportMissingSelfExtractor() {
  const Settings& s = m_engine.settings;
  const std::string module = s.text(s.checked("dosm") ? "dossfx" : "winsfx");
  if (s.checked("zsfx") && !entryExists(module))
    m_engine.log.WriteLog("Модуль самораспаковки '" + module + "' не найден: самораспаковывающийся архив не будет создан.",
                          kind::Error, 2);
}

// Half-written copies of a program that was killed while it wrote them; nobody else uses
// their names.
void Application::removeLeftoverStagedFiles() {
  const Settings& s = m_engine.settings;
  for (const std::string& folder :
       {m_engine.settingsDir(), s.text("locbase"), s.text("avpath"), platform::systemDir(), m_catalogDir})
    if (!folder.empty())
      for (const std::string& path : platform::removeLeftoverStagedFiles(folder))
        m_engine.log.WriteLog("Удален брошенный временный файл: '" + path + "'.", kind::NoError, 1);
}

// A run asked for on the command line; the program then exits by the rule of unattended
// runs.
void Application::runUnattended() {
  if (m_commandLine.time) {
    m_engine.state.automationRun = true;
    if (!m_engine.settings.checked("comp")) m_shell->minimise();
    finishUnattendedRun(m_timeSync->runUnattended(), "Ошибка синхронизации времени! Все равно выйти из программы?");
  }
  const int webgo = m_engine.settings.itemIndex("webgo");
  const bool lan = m_commandLine.autoLan || (m_commandLine.go && webgo == 1);
  const bool internet = m_commandLine.autoHttp || (m_commandLine.go && webgo == 2);
  if (!lan && !internet) return;
  m_engine.state.automationRun = true;
  if (!m_engine.settings.checked("comp")) m_shell->minimise();
  Syntax(m_engine.settings);
  const bool succeeded = lan ? m_updates->runLanUpdate() : m_updates->runInternetUpdate();
  finishUnattendedRun(succeeded, "Обновление прошло с ошибками! Все равно выйти из программы?");
}

void Application::finishUnattendedRun(bool succeeded, const std::string& question) {
  m_exitCode = succeeded ? exit_code::Success : exit_code::Failed;
  // Without a display nobody can answer: waiting for an answer would keep a cron job or a
  // service running for ever, so the program exits and its exit code tells the failure.
  // After a signal the program is to end, not to ask.
  if (m_engine.settings.checked("err") && !succeeded && !m_engine.headless() &&
      !m_engine.state.terminationRequested) {
    m_shell->restoreWindow();
    if (m_engine.dialogs.AskDlg(question, Button::Ok | Button::Cancel) != answer::Ok) return;
  }
  m_shell->closeProgram();
}

bool Application::exitProgram() {
  if (m_exited) return true;
  if (!saveAtExit()) return false;
  m_engine.log.closeFile();
  m_exited = true;
  emit exited();
  return true;
}

void Application::exitOnSignal(bool cutShort) {
  if (cutShort && m_exitCode == exit_code::Success) m_exitCode = exit_code::Failed;
  m_engine.state.exitRequested = true;
  if (!m_exited) m_shell->closeProgram();
}

void Application::exitAtOnce() {
  if (!m_exited) {
    saveAtExit();
    m_engine.log.closeFile();
  }
  std::_Exit(m_exitCode != exit_code::Success ? m_exitCode : exit_code::Failed);
}

// False when the settings could not be written and the user, who is there, chose to carry
// on. Without anyone to decide (no display, an unattended run, a signal) the failure is
// logged and the exit goes on: a program that must end never waits for an answer.
bool Application::saveAtExit() {
  try {
    if (!saveSettingsAtExit(m_engine.settings, m_engine.settingsFolder, m_engine.unreadSettingsFile))
      m_engine.log.WriteLog("Настройки не сохранены: файл настроек \"" + m_engine.unreadSettingsFile +
                                "\" не был прочитан при запуске и оставлен без изменений.",
                            kind::Error, 3);
    return true;
  } catch (const SettingsError& error) {
    m_engine.log.WriteLog(error.what(), kind::Error, 3);
    const AppState& state = m_engine.state;
    if (m_engine.headless() || state.automationRun || state.terminationRequested) return true;
    return m_shell->exitAfterSaveFailure(error.what());
  }
}

CatalogServices Application::catalogServices() const {
  return {m_engine.ui,
          m_engine.log,
          m_engine.dialogs,
          m_engine.translit,
          m_engine.checksum,
          m_engine.folderRoutines,
          m_engine.copier(),
          m_catalogDir,
          [server = m_server](const std::string& name) { return server->mimeTypeOf(name); }};
}

MultiCopyServices Application::multiCopyServices() const {
  return {m_engine.ui, m_engine.log, m_engine.dialogs, m_engine.translit, m_engine.copier(), m_engine.folderRoutines};
}

ArchiveServices Application::archiveServices() const {
  return {m_engine.ui, m_engine.log, m_engine.translit, m_engine.folderRoutines};
}

RollbackServices Application::rollbackServices() const {
  return {m_engine.log,
          m_engine.dialogs,
          m_engine.folderRoutines,
          m_engine.copier(),
          platform::rollbackStoreDir(),
          m_engine.settingsDir() + PendingReplacements::FileName};
}

RecordCountServices Application::recordCountServices() const {
  return {m_engine.ui, m_engine.log, m_engine.dialogs, m_engine.translit, m_engine.folderRoutines,
          platform::tempDir()};
}

bool Application::createCatalog() {
  return BuildLocalCatalog(catalogServices(), m_engine.settings, m_engine.settings.text("_ver"), -1);
}

} // namespace vex
