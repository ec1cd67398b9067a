#include "app/update_frame.h"

#include "core/text.h"

#include "app/archive_page.h"
#include "app/distribution_pages.h"
#include "app/greeting_page.h"
#include "app/engine.h"
#include "app/main_window.h"
#include "app/operation_runner.h"
#include "app/page_table.h"
#include "app/rollback_page.h"
#include "app/speech_page.h"
#include "app/time_sync_frame.h"
#include "app/tool_buttons.h"
#include "app/tray_agent.h"
#include "distribution/ftp_upload.h"
#include "distribution/post_update.h"
#include "platform/program_start.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "settings/syntax.h"
#include "update/lan_update.h"
#include "update/pending_replacements.h"

#include <QCoreApplication>
#include <QPushButton>

namespace vex {

UpdateFrame::UpdateFrame(MainWindow& window, Engine& engine, OperationRunner& runner)
    : QObject(&window), m_window(window), m_engine(engine), m_runner(runner) {}

UpdateServices UpdateFrame::services(HttpClient& http, const std::string& pendingListPath) {
  return {m_engine.ui,
          m_engine.log,
          m_engine.dialogs,
          m_engine.translit,
          m_engine.state,
          m_engine.checksum,
          m_engine.folderRoutines,
          m_engine.copier(),
          http,
          platform::tempDir(),
          m_engine.pathVariables(),
          pendingListPath,
          m_engine.ownPaths()};
}

// The window's share of a run, carried out on the window's thread in the order it comes.
UpdateHooks UpdateFrame::windowHooks() {
  UpdateHooks hooks = m_hooks;
  // Multi-copy and the dial-up hang-up run on the worker with the run's own copy of the
  // settings, taken now.
  hooks.multiCopy = [services = m_window.distributionPages().multiCopyServices(), settings = m_engine.settings.snapshot()] {
    return MultiCopy(services, settings).run();
  };
  hooks.disconnectDialUp = [this, settings = m_engine.settings.snapshot()] { DisconnectDialUp(m_engine.log, settings); };
  m_window.rollback().addTo(hooks);
  m_window.tools().addTo(hooks);
  hooks.ftpUpload = [this, settings = m_engine.settings.snapshot()](const std::vector<std::string>& received) {
    return FtpUpload({m_engine.ui, m_engine.log, m_engine.state}, settings, platform::tempDir() + "vexbase_tmp/",
                     received);
  };
  hooks.makeArchive = [services = m_window.archive().services(), settings = m_engine.settings.snapshot()] {
    MakeBasesArchive(services, settings);
  };
  hooks.syncSystemTime = [this, settings = m_engine.settings.snapshot()](bool safe) {
    return m_window.timeSync().syncForUpdate(settings, safe);
  };
  hooks.buildCatalog = [services = m_window.distributionPages().catalogServices(),
                        settings = m_engine.settings.snapshot()](const std::string& version, std::int64_t records) {
    return BuildLocalCatalog(services, settings, version, records);
  };
  const auto onWindow = [this](std::function<void()> work) {
    QMetaObject::invokeMethod(&m_window, std::move(work), Qt::QueuedConnection);
  };
  hooks.writeGreeting = [this, settings = m_engine.settings.snapshot()] { m_window.greeting().writeGreeting(settings); };
  hooks.speak = [this, onWindow](const std::string& text) {
    onWindow([this, text] { m_window.speech().speakMessage(text); });
  };
  hooks.runStarted = [this, onWindow] { onWindow([this] { m_window.showRunActive(true); }); };
  hooks.runEnded = [this, onWindow] { onWindow([this] { m_window.showRunActive(false); }); };
  hooks.blacklisted = [this, onWindow](const std::string& name) {
    onWindow([this, name] {
      auto items = m_engine.settings.items("blacklist");
      items.push_back(name);
      m_engine.settings.setItems("blacklist", std::move(items));
    });
  };
  return hooks;
}

// The internet driver with a copy of the settings as they are now, to run on the worker.
std::function<bool()> UpdateFrame::internetWork() {
  return [this, snapshot = m_engine.settings.snapshot(), hooks = windowHooks(),
          pending = m_engine.settingsDir() + PendingReplacements::FileName] {
    HttpClient http(m_engine.ui, m_engine.log, m_engine.state);
    InternetUpdate update(services(http, pending), snapshot, hooks);
    return update.run();
  };
}

// The LAN driver with a copy of the settings as they are now.
std::function<bool()> UpdateFrame::lanWork() {
  const UpdateHooks hooks = windowHooks();
  LanUpdateHooks lanHooks;
  lanHooks.runStarted = [this] {
    QMetaObject::invokeMethod(&m_window, [this] { m_window.showLanRunActive(true); }, Qt::QueuedConnection);
  };
  lanHooks.runEnded = [this] {
    QMetaObject::invokeMethod(&m_window, [this] { m_window.showLanRunActive(false); }, Qt::QueuedConnection);
  };
  lanHooks.writeGreeting = hooks.writeGreeting;
  lanHooks.countVirusRecords = hooks.countVirusRecords;
  lanHooks.showLastUpdateInfo = hooks.showLastUpdateInfo;
  lanHooks.multiCopy = hooks.multiCopy;
  lanHooks.buildCatalog = hooks.buildCatalog;
  return [this, snapshot = m_engine.settings.snapshot(), lanHooks] {
    NetUpdate update({m_engine.ui, m_engine.log, m_engine.translit, m_engine.state, m_engine.copier(),
                      m_engine.settingsDir() + PendingReplacements::FileName},
                     snapshot,
                     lanHooks);
    return update.run();
  };
}

bool UpdateFrame::runLanUpdate() { return m_runner.runAndWait(lanWork()); }

void UpdateFrame::lanupdate(RunSender sender) {
  if (!m_runner.tryClaim()) return;
  m_window.clearLog();
  EventLog& log = m_engine.log;
  log.WriteLog("Приступим к сетевому обновлению", kind::NoError, 0);
  Syntax(m_engine.settings);
  m_window.showLanRunActive(true);
  if (trimBlanks(m_engine.settings.text("netbase")).empty() || trimBlanks(m_engine.settings.text("locbase")).empty()) {
    m_window.setStatus(0, QString::fromStdString(m_engine.translit.Translit("Действие не выполнено: ошибка")));
    m_window.setStatus(1, QString::fromStdString(m_engine.translit.Translit("Ошибка при сетевом обновлении.")));
    log.WriteLog("Укажите пути для обновления!", kind::Error, 3);
    m_engine.dialogs.InfoBox("Укажите пути для обновления!", 255);
    log.WriteLog("Обновление прошло с ошибками!", kind::Error, 3);
    failureDialogs(sender);
    m_window.showLanRunActive(false);
    m_engine.state.updateInProgress = false;
    emit finished(false);
    return;
  }
  m_runner.start(lanWork(), [this, sender](bool succeeded) {
    finishRun(sender, succeeded, [this] { m_window.showLanRunActive(false); });
  });
}

// The frame's part after a run: its dialogs, the program start, the busy flag, the exit.
void UpdateFrame::finishRun(RunSender sender, bool succeeded, const std::function<void()>& restoreButtons) {
  if (succeeded) {
    successDialogs(sender);
    startProgramAfterSuccess();
  } else {
    m_engine.log.WriteLog("Обновление прошло с ошибками!", kind::Error, 3);
    failureDialogs(sender);
  }
  if (restoreButtons) restoreButtons();
  m_engine.state.updateInProgress = false;
  emit finished(succeeded);
  if (succeeded) exitAfterSuccess();
}

void UpdateFrame::internetClick(RunSender sender) {
  if (!m_runner.tryClaim()) return;
  m_window.clearLog();
  EventLog& log = m_engine.log;
  log.WriteLog("Интернет обновление", kind::NoError, 0);
  Syntax(m_engine.settings);
  if (m_engine.settings.text("locbase").empty()) {
    log.WriteLog("Укажите путь к локальным базам!", kind::Error, 3);
    m_engine.dialogs.InfoBox("Укажите путь к локальным базам!", 255);
    log.WriteLog("Обновление прошло с ошибками!", kind::Error, 3);
    failureDialogs(sender);
    m_window.jumpToPage(2);
    m_engine.state.updateInProgress = false;
    emit finished(false);
    return;
  }
  m_runner.start(internetWork(), [this, sender](bool succeeded) { finishRun(sender, succeeded, nullptr); });
}

bool UpdateFrame::runInternetUpdate() { return m_runner.runAndWait(internetWork()); }

void UpdateFrame::stopinetupdate() {
  // The transfer notices the flag within a fraction of a second and breaks off.
  m_engine.state.stopRequested = true;
  m_engine.log.WriteLog("Прерываем процесс", kind::Error, 3);
}

void UpdateFrame::failureDialogs(RunSender sender) {
  if (sender == RunSender::Scheduler) return;
  const Settings& s = m_engine.settings;
  const bool restore = s.itemIndex("agshow") != 2;
  if (s.checked("errd")) {
    if (!s.checked("nodiag")) m_engine.dialogs.InfoBox("Обновление прошло с ошибками! Посмотрите отчет.", 255);
    if (restore) m_window.tray().restoreFromTray();
  } else if (m_engine.state.hiddenInTray) {
    if (!s.checked("nodiag")) m_engine.dialogs.InfoBox("Обновление прошло с ошибками!", 255);
    if (restore) m_window.tray().restoreFromTray();
  }
}

void UpdateFrame::successDialogs(RunSender sender) {
  if (!m_engine.state.hiddenInTray || sender == RunSender::Scheduler) return;
  if (!m_engine.settings.checked("nodiag")) m_engine.dialogs.InfoBox("Обновление успешно завершено!", 0);
  if (m_engine.settings.itemIndex("agshow") == 1) m_window.tray().restoreFromTray();
}

void UpdateFrame::startProgramAfterSuccess() {
  const Settings& s = m_engine.settings;
  if (!s.checked("arun")) return;
  if (s.checked("ask") && m_engine.dialogs.AskDlg("Обновление успешно завершено. Запустить программу?",
                                                 Button::Ok | Button::Cancel) != answer::Ok)
    return;
  if (s.checked("wait"))
    RunAndWait(m_engine.log, m_engine.dialogs, s.text("run"), false, "Vexbase: Антивирусная проверка.");
  else
    StartProgram(m_engine.log, s.text("run"), ShowNormal);
}

void UpdateFrame::exitAfterSuccess() {
  const Settings& s = m_engine.settings;
  if (!s.checked("autoexit")) return;
  if (s.checked("askex") && m_engine.dialogs.AskDlg("Выйти из программы?", Button::Ok | Button::Cancel) != answer::Ok)
    return;
  QCoreApplication::processEvents();
  m_window.close();
}

} // namespace vex
