/*
 * Drives the internet and LAN updates. The click handlers check the paths and claim the operation
 * runner. The work functions run the update drivers on the worker thread with a settings snapshot
 * and hooks into other features. finishRun then shows the dialogs, may start a program, clears the
 * busy flag and may exit. Hooks that touch the window post their work to the main thread through
 * queued invocations on this object, and each run's end is recorded with its time, result and
 * source for --status.
 */
#include "app/update_frame.h"

#include "app/application.h"
#include "app/greeter.h"
#include "app/last_update.h"
#include "app/operation_runner.h"
#include "app/page_table.h"
#include "app/time_sync_frame.h"
#include "app/voice.h"
#include "core/text.h"
#include "distribution/ftp_upload.h"
#include "distribution/pe_version.h"
#include "distribution/post_update.h"
#include "platform/paths.h"
#include "platform/program_start.h"
#include "settings/date_time_text.h"
#include "settings/syntax.h"
#include "update/lan_update.h"
#include "update/pending_replacements.h"

#include <QCoreApplication>

#include <memory>

namespace vex {
namespace {

// Notes how a run ended, for --status.
bool recorded(const std::string& settingsDir, bool succeeded, const char* source) {
  // time(nullptr) stamps the moment the run ended.
  recordLastUpdate(settingsDir, {std::time(nullptr), succeeded, source});
  // Returns the outcome unchanged, so update.run() can be wrapped in place.
  return succeeded;
}

} // namespace

UpdateFrame::UpdateFrame(Application& app) : QObject(&app), m_app(app) {}

// pendingListPath comes from the caller, which builds it from the settings folder captured when
// the work was created.
UpdateServices UpdateFrame::services(HttpClient& http, const std::string& pendingListPath) {
  Engine& engine = m_app.engine();
  return {engine.ui,
          engine.log,
          engine.dialogs,
          engine.translit,
          engine.state,
          engine.checksum,
          engine.folderRoutines,
          engine.copier(),
          http,
          platform::tempDir(),
          engine.pathVariables(),
          pendingListPath,
          engine.ownPaths()};
}

// The other features' share of a run. Those that work on the operation thread take the
// run's own copy of the settings now; what the window shows goes to its thread.
UpdateHooks UpdateFrame::featureHooks() {
  Engine& engine = m_app.engine();
  // One snapshot is shared by every hook, so they all see the settings as they were when
  // featureHooks was called.
  const Settings settings = engine.settings.snapshot();
  UpdateHooks hooks;
  hooks.multiCopy = [services = m_app.multiCopyServices(), settings] { return MultiCopy(services, settings).run(); };
  hooks.disconnectDialUp = [&log = engine.log, settings] { DisconnectDialUp(log, settings); };
  hooks.countVirusRecords = [services = m_app.recordCountServices(), settings] {
    return CountVirusRecords(services, settings);
  };
  hooks.showLastUpdateInfo = [&log = engine.log, settings] { ShowLastUpdateInfo(log, settings); };
  hooks.fileDescription = [](const std::string& path) { return GetFileDescription(path); };
  hooks.ftpUpload = [&engine, settings](const std::vector<std::string>& received) {
    return FtpUpload({engine.ui, engine.log, engine.state}, settings, platform::tempDir() + "vexbase_tmp/", received);
  };
  hooks.makeArchive = [services = m_app.archiveServices(), settings] { MakeBasesArchive(services, settings); };
  hooks.syncSystemTime = [this, settings](bool safe) { return m_app.timeSync().syncForUpdate(settings, safe); };
  hooks.buildCatalog = [services = m_app.catalogServices(), settings](const std::string& version, std::int64_t records) {
    return BuildLocalCatalog(services, settings, version, records);
  };
  hooks.writeGreeting = [this, settings] { m_app.greeter().writeGreeting(settings); };

  // R-UvarOzev: one store for the run; a store that cannot be written switches it off for good.
  auto store = std::make_shared<RollbackStore>(m_app.rollbackServices());
  // prepare runs on the worker; clearing xroll is posted to the main thread, where the live
  // settings are changed.
  hooks.rollbackPrepare = [this, store] {
    if (store->prepare(localDateTimeNow())) return true;
    QMetaObject::invokeMethod(this, [this] { m_app.engine().settings.setChecked("xroll", false); }, Qt::QueuedConnection);
    return false;
  };
  hooks.rollbackSave = [store](const std::string& name, const std::string& source, const std::string& destination) {
    store->save(name, source, destination);
  };
  hooks.rollbackClose = [store](const std::vector<std::string>& installed) { store->close(installed); };
  // autome is read from the snapshot when the hooks are built, not when the offer is made.
  hooks.rollbackOffer = [&engine, store, autoSchedule = settings.checked("autome")] {
    if (!store->infoExists()) return false;
    // Restoring needs both existing rollback info and the user's Yes; any other answer keeps the
    // new files.
    if (engine.dialogs.AskDlg("Кол-во записей в базах уменьшилось. Восстановить старые файлы?\r\nИнформация о "
                              "восстановлении создана " + store->timeStamp() + ".",
                              Button::Yes | Button::No) != answer::Yes)
      return false;
    return store->restore(autoSchedule);
  };

  // Posts work to this object's thread as a queued call, so the worker does not wait for it.
  const auto onMain = [this](std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
  };
  hooks.speak = [this, onMain](const std::string& text) { onMain([this, text] { m_app.voice().speakMessage(text); }); };
  hooks.runStarted = [this, onMain] { onMain([this] { m_app.shell().showInternetRunActive(true); }); };
  hooks.runEnded = [this, onMain] { onMain([this] { m_app.shell().showInternetRunActive(false); }); };
  hooks.blacklisted = [this, onMain](const std::string& name) {
    onMain([this, name] {
      Settings& s = m_app.engine().settings;
      // Copies the list, appends the name and stores it back; no check for an existing entry is
      // made here.
      auto items = s.items("blacklist");
      items.push_back(name);
      s.setItems("blacklist", std::move(items));
    });
  };
  return hooks;
}

// The internet driver with a copy of the settings as they are now, to run on the worker.
std::function<bool()> UpdateFrame::internetWork() {
  Engine& engine = m_app.engine();
  // Both the driver's snapshot and the hooks' own snapshot are taken now on the calling thread,
  // while the HttpClient is created on the worker.
  return [this, &engine, snapshot = engine.settings.snapshot(), hooks = featureHooks(),
          settingsDir = engine.settingsDir()] {
    HttpClient http(engine.ui, engine.log, engine.state);
    InternetUpdate update(services(http, settingsDir + PendingReplacements::FileName), snapshot, hooks);
    return recorded(settingsDir, update.run(), "internet");
  };
}

// The LAN driver with a copy of the settings as they are now.
std::function<bool()> UpdateFrame::lanWork() {
  Engine& engine = m_app.engine();
  // Built from the full hook set, of which the LAN driver takes five; its run start and end drive
  // the LAN indicator instead.
  const UpdateHooks hooks = featureHooks();
  LanUpdateHooks lanHooks;
  lanHooks.runStarted = [this] {
    QMetaObject::invokeMethod(this, [this] { m_app.shell().showLanRunActive(true); }, Qt::QueuedConnection);
  };
  lanHooks.runEnded = [this] {
    QMetaObject::invokeMethod(this, [this] { m_app.shell().showLanRunActive(false); }, Qt::QueuedConnection);
  };
  lanHooks.writeGreeting = hooks.writeGreeting;
  lanHooks.countVirusRecords = hooks.countVirusRecords;
  lanHooks.showLastUpdateInfo = hooks.showLastUpdateInfo;
  lanHooks.multiCopy = hooks.multiCopy;
  lanHooks.buildCatalog = hooks.buildCatalog;
  return [&engine, snapshot = engine.settings.snapshot(), lanHooks, settingsDir = engine.settingsDir()] {
    NetUpdate update({engine.ui, engine.log, engine.translit, engine.state, engine.copier(),
                      settingsDir + PendingReplacements::FileName},
                     snapshot, lanHooks);
    return recorded(settingsDir, update.run(), "lan");
  };
}

bool UpdateFrame::runLanUpdate() { return m_app.runner().runAndWait(lanWork()); }

void UpdateFrame::lanupdate(RunSender sender) {
  if (!m_app.runner().tryClaim()) return;
  Engine& engine = m_app.engine();
  m_app.shell().clearLog();
  EventLog& log = engine.log;
  log.WriteLog("Приступим к сетевому обновлению", kind::NoError, 0);
  // Syntax runs on the live settings before the paths are checked and before lanWork copies them.
  Syntax(engine.settings);
  m_app.shell().showLanRunActive(true);
  // Paths made only of blanks count as empty; for example, "  " for netbase stops the run here.
  if (trimBlanks(engine.settings.text("netbase")).empty() || trimBlanks(engine.settings.text("locbase")).empty()) {
    engine.ui.status(0, engine.translit.Translit("Действие не выполнено: ошибка"));
    engine.ui.status(1, engine.translit.Translit("Ошибка при сетевом обновлении."));
    log.WriteLog("Укажите пути для обновления!", kind::Error, 3);
    engine.dialogs.InfoBox("Укажите пути для обновления!", 255);
    log.WriteLog("Обновление прошло с ошибками!", kind::Error, 3);
    failureDialogs(sender);
    m_app.shell().showLanRunActive(false);
    // This early exit does by hand what finishRun does at the end of a run: indicator off, busy
    // flag cleared, finished(false).
    engine.state.updateInProgress = false;
    emit finished(false);
    return;
  }
  // Turning the LAN indicator off is passed in, so finishRun stays shared with the internet run.
  m_app.runner().start(lanWork(), [this, sender](bool succeeded) {
    finishRun(sender, succeeded, [this] { m_app.shell().showLanRunActive(false); });
  });
}

// The frame's part after a run: its dialogs, the program start, the busy flag, the exit.
void UpdateFrame::finishRun(RunSender sender, bool succeeded, const std::function<void()>& restoreButtons) {
  // Dialogs and the program start come before the busy flag is cleared and finished is emitted;
  // the exit comes last, so listeners see the result first.
  if (succeeded) {
    successDialogs(sender);
    startProgramAfterSuccess();
  } else {
    m_app.engine().log.WriteLog("Обновление прошло с ошибками!", kind::Error, 3);
    failureDialogs(sender);
  }
  if (restoreButtons) restoreButtons();
  m_app.engine().state.updateInProgress = false;
  emit finished(succeeded);
  if (succeeded) exitAfterSuccess();
}

void UpdateFrame::internetClick(RunSender sender) {
  if (!m_app.runner().tryClaim()) return;
  Engine& engine = m_app.engine();
  m_app.shell().clearLog();
  EventLog& log = engine.log;
  log.WriteLog("Интернет обновление", kind::NoError, 0);
  Syntax(engine.settings);
  // Only locbase is checked here, and without trimming blanks.
  if (engine.settings.text("locbase").empty()) {
    log.WriteLog("Укажите путь к локальным базам!", kind::Error, 3);
    engine.dialogs.InfoBox("Укажите путь к локальным базам!", 255);
    log.WriteLog("Обновление прошло с ошибками!", kind::Error, 3);
    failureDialogs(sender);
    // Opens the paths page so the user can fill in locbase.
    m_app.shell().showPage(page::Paths);
    engine.state.updateInProgress = false;
    emit finished(false);
    return;
  }
  // No indicator to restore; the internet driver's runStarted and runEnded hooks handle it.
  m_app.runner().start(internetWork(), [this, sender](bool succeeded) { finishRun(sender, succeeded, nullptr); });
}

bool UpdateFrame::runInternetUpdate() { return m_app.runner().runAndWait(internetWork()); }

void UpdateFrame::stopinetupdate() {
  // The transfer notices the flag within a fraction of a second and breaks off.
  m_app.engine().state.stopRequested = true;
  m_app.engine().log.WriteLog("Прерываем процесс", kind::Error, 3);
}

void UpdateFrame::failureDialogs(RunSender sender) {
  // Scheduled runs never show failure dialogs.
  if (sender == RunSender::Scheduler) return;
  Engine& engine = m_app.engine();
  const Settings& s = engine.settings;
  // An agshow index of 2 leaves the window as it is; any other index restores it.
  const bool restore = s.itemIndex("agshow") != 2;
  // With errd set, failures are reported even when the window is visible; otherwise only while it
  // is hidden in the tray.
  if (s.checked("errd")) {
    if (!s.checked("nodiag")) engine.dialogs.InfoBox("Обновление прошло с ошибками! Посмотрите отчет.", 255);
    if (restore) m_app.shell().restoreWindow();
  } else if (engine.state.hiddenInTray) {
    if (!s.checked("nodiag")) engine.dialogs.InfoBox("Обновление прошло с ошибками!", 255);
    if (restore) m_app.shell().restoreWindow();
  }
}

void UpdateFrame::successDialogs(RunSender sender) {
  Engine& engine = m_app.engine();
  // Success is announced only while the window is hidden in the tray, and never for scheduled
  // runs.
  if (!engine.state.hiddenInTray || sender == RunSender::Scheduler) return;
  if (!engine.settings.checked("nodiag")) engine.dialogs.InfoBox("Обновление успешно завершено!", 0);
  // Only agshow index 1 restores the window after a success, whereas after a failure any index but
  // 2 does.
  if (engine.settings.itemIndex("agshow") == 1) m_app.shell().restoreWindow();
}

void UpdateFrame::startProgramAfterSuccess() {
  Engine& engine = m_app.engine();
  const Settings& s = engine.settings;
  if (!s.checked("arun")) return;
  // With ask set, any answer but Ok skips the start.
  if (s.checked("ask") && engine.dialogs.AskDlg("Обновление успешно завершено. Запустить программу?",
                                               Button::Ok | Button::Cancel) != answer::Ok)
    return;
  // wait chooses RunAndWait over StartProgram for the same command.
  if (s.checked("wait"))
    RunAndWait(engine.log, engine.dialogs, s.text("run"), false, "Vexbase: Антивирусная проверка.");
  else
    StartProgram(engine.log, s.text("run"), ShowNormal);
}

void UpdateFrame::exitAfterSuccess() {
  Engine& engine = m_app.engine();
  const Settings& s = engine.settings;
  if (!s.checked("autoexit")) return;
  if (s.checked("askex") && engine.dialogs.AskDlg("Выйти из программы?", Button::Ok | Button::Cancel) != answer::Ok)
    return;
  // Pending events, such as posts queued by the hooks, are handled before the program closes.
  QCoreApplication::processEvents();
  m_app.shell().closeProgram();
}

} // namespace vex
