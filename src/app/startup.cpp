// The start-up sequence of the window, in its order.
#include "app/main_window.h"

#include "app/page_table.h"
#include "app/distribution_pages.h"
#include "app/greeting_page.h"
#include "app/schedule_page.h"
#include "app/server_control.h"
#include "app/shutdown_page.h"
#include "app/speech_page.h"
#include "app/translit_ui.h"
#include "app/time_sync_frame.h"
#include "app/update_frame.h"
#include "core/build_info.h"
#include "platform/drives.h"
#include "platform/paths.h"
#include "platform/staged_file.h"
#include "log/session_header.h"
#include "settings/load_context.h"
#include "settings/settings_file.h"
#include "settings/startup_values.h"
#include "settings/syntax.h"
#include "update/internet_update.h"
#include "files/file_info.h"
#include "update/pending_replacements.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <curl/curl.h>
#include <iostream>

namespace vex {

void MainWindow::startUp() {
  m_startingUp = true;
  // The drive list of the anti-virus search: local file systems on fixed disks.
  std::vector<std::string> drives = platform::fixedDrives();
  m_engine.settings.setItems("where", drives);
  m_engine.settings.setItemIndex("where", drives.empty() ? -1 : 0);
  jumpToPage(page::Update);

  // Where the settings live.
  const bool storeLocal = m_engine.settingsFolder.decideStoreLocal(m_engine.folderRoutines, m_engine.dialogs);
  m_engine.settings.setChecked("winini", storeLocal);
  const std::string settingsDir = m_engine.settingsDir();

  // The settings, with the effects that go with their keys.
  const std::string iniPath = settingsDir + SettingsFileName;
  std::string readFailure;
  const IniFile ini = readSettingsFile(iniPath, readFailure);
  if (!readFailure.empty()) m_engine.unreadSettingsFile = iniPath;
  loadTimeServers(settingsDir + TimeServersFileName, m_engine.settings);
  LoadContext context = startupLoadContext(settingsDir, m_engine.folders().programDir,
                                           m_engine.folders().userName, m_engine.registry);
  context.forceRussian = m_commandLine.russian;
  context.translitMode = m_engine.translit.mode() || m_commandLine.translit;
  LoadSettings(ini, m_engine.settings, context);
  m_engine.translit.setMode(context.translitMode);
  m_distributionPages->setCatalogDir(resolveCatalogDir(
      m_engine.settings.text("ldirpath"),
      m_engine.pathVariables()));
  if (context.translitMode && !m_commandLine.russian) translitUi(this, m_engine.translit);
  applyStartupValues();

  m_engine.log.OpenLogFile(logFileSettingsOf(m_engine.settings));
  if (!readFailure.empty()) reportUnreadSettings(iniPath, readFailure);
  reportMissingSelfExtractor();
  // Files an earlier update could not replace go in place now, before anything uses them.
  PendingReplacements(settingsDir + PendingReplacements::FileName)
      .applyAll(m_engine.log, entryFoldersOf(m_engine.settings, m_engine.pathVariables(), m_engine.ownPaths()));
  removeLeftoverStagedFiles();
  LoadLateSettings(ini, m_engine.settings, context);
  buildPageNavigator();
  writeInformationLines();
  m_greeting->startUp();
  m_speech->startUp();
  runUnattended();
  // An unattended run that ended the program leaves nothing to serve or schedule.
  if (m_exited) {
    m_startingUp = false;
    return;
  }
  m_serverControl->startUp(m_distributionPages->catalogDir());
  m_schedule->startUp();
  m_shutdown->startUp();
  m_startingUp = false;
}

// A run asked for on the command line; the program then exits by the rule of unattended
// runs.
void MainWindow::runUnattended() {
  if (m_commandLine.time) {
    m_engine.state.automationRun = true;
    if (!m_engine.settings.checked("comp") && !m_engine.headless()) showMinimized();
    finishUnattendedRun(m_timeSync->runUnattended(), "Ошибка синхронизации времени! Все равно выйти из программы?");
  }
  const int webgo = m_engine.settings.itemIndex("webgo");
  const bool lan = m_commandLine.autoLan || (m_commandLine.go && webgo == 1);
  const bool internet = m_commandLine.autoHttp || (m_commandLine.go && webgo == 2);
  if (!lan && !internet) return;
  m_engine.state.automationRun = true;
  if (!m_engine.settings.checked("comp") && !m_engine.headless()) showMinimized();
  Syntax(m_engine.settings);
  const bool succeeded = lan ? m_updateFrame->runLanUpdate() : m_updateFrame->runInternetUpdate();
  finishUnattendedRun(succeeded, "Обновление прошло с ошибками! Все равно выйти из программы?");
}

// Said once the log file is open, so the report keeps it too. A box only for a user who
// is there: an unattended run must not wait for an answer.
void MainWindow::reportUnreadSettings(const std::string& path, const std::string& reason) {
  const std::string text = "Невозможно прочитать файл настроек \"" + path + "\": " + reason +
                           ". Программа работает с настройками по умолчанию, файл не будет перезаписан.";
  m_engine.log.WriteLog(text, kind::Error, 3);
  if (!m_engine.headless() && !m_commandLine.unattended()) m_engine.dialogs.InfoBox(text, 255);
}

// The setting stays as the user chose it; the archive step fails with its own line too.
void MainWindow::reportMissingSelfExtractor() {
  const Settings& s = m_engine.settings;
  const std::string module = s.text(s.checked("dosm") ? "dossfx" : "winsfx");
  if (s.checked("zsfx") && !entryExists(module))
    m_engine.log.WriteLog("Модуль самораспаковки '" + module +
                              "' не найден: самораспаковывающийся архив не будет создан.",
                          kind::Error, 2);
}

// Half-written copies of a program that was killed while it wrote them; nobody else uses
// their names.
void MainWindow::removeLeftoverStagedFiles() {
  const Settings& s = m_engine.settings;
  for (const std::string& folder : {m_engine.settingsDir(), s.text("locbase"), s.text("avpath"), platform::systemDir(),
                                    m_distributionPages->catalogDir()})
    if (!folder.empty())
      for (const std::string& path : platform::removeLeftoverStagedFiles(folder))
        m_engine.log.WriteLog("Удален брошенный временный файл: '" + path + "'.", kind::NoError, 1);
}

// The values that act until the next start.
void MainWindow::applyStartupValues() {
  m_engine.fixCopyOptions(copyOptionsOf(m_engine.settings));
  if (m_engine.settings.checked("console")) m_engine.log.setConsoleEcho(&std::cout);
}

void MainWindow::writeInformationLines() {
  const SystemFacts facts = currentSystemFacts();
  const std::string rule(44, '-');
  const std::string lines[] = {
      rule,
      runtimeEnvironmentLine(facts),
      windowsFolderLine(facts),
      tempFolderLine(facts),
      startedByLine(facts),
      rule,
      std::string("Штамп сборки Vexbase: ") + build::BuildStamp,
      std::string("Версия библиотеки INDY: ") + curl_version() + ", версия библиотеки Synapse: 37b3",
  };
  for (const std::string& line : lines)
    m_aboutInfo->appendPlainText(QString::fromStdString(m_engine.translit.Translit(line)));
}

} // namespace vex
