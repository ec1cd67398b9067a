/*
 * Runs time synchronisation, server tests and server-list upkeep through the application's
 * operation runner. Each action first claims the runner and returns silently when it is busy. It
 * then hands a work function, holding a snapshot of the settings, to the worker. The completion
 * callback on the main thread sets the status texts, shows a message, re-enables the control and
 * emits finished. Results beyond plain success are carried back through shared_ptr objects held by
 * both the work lambda and the completion lambda.
 */
#include "app/time_sync_frame.h"

#include "app/application.h"
#include "app/greeter.h"
#include "app/operation_runner.h"
#include "app/voice.h"
#include "platform/paths.h"
#include "timesync/time_server_list.h"
#include "update/internet_update.h"

#include <memory>

namespace vex {

namespace {

constexpr const char* AccessError = "Ошибка доступа к серверу времени!";

} // namespace

TimeSyncFrame::TimeSyncFrame(Application& app) : QObject(&app), m_app(app), m_serverListSite(TimeServerListSite) {}

// Built afresh on each call, including from the worker thread inside syncWork.
TimeSyncServices TimeSyncFrame::services() {
  Engine& engine = m_app.engine();
  // Only a user at the window may be asked for a password: an unattended run must not wait for one.
  return {engine.ui, engine.log, engine.translit, engine.state, *engine.clock,
          !engine.headless() && !engine.state.automationRun};
}

void TimeSyncFrame::status(const char* left, const char* right) {
  Engine& engine = m_app.engine();
  // Both status texts go through transliteration, so they follow the current mode.
  engine.ui.status(0, engine.translit.Translit(left));
  engine.ui.status(1, engine.translit.Translit(right));
}

bool TimeSyncFrame::syncForUpdate(const Settings& settings, bool safe) {
  // Only Failed counts as a failure; LeftToTimeService passes, so the update goes on when the
  // system's time service keeps the clock.
  return SyncSystemTime(services(), settings, false, safe) != TimeSyncResult::Failed;
}

void TimeSyncFrame::synctsClick() {
  // A busy runner turns the click into a no-op; after a successful claim, the run is started with
  // startClaimed.
  if (!m_app.runner().tryClaim()) return;
  Engine& engine = m_app.engine();
  Shell& shell = m_app.shell();
  shell.enableControl("syncts", false);
  status("Синхронизация времени", "Ожидание");
  shell.clearLog();
  m_app.greeter().writeGreeting(engine.settings);
  shell.enableControl("gettime", false, "Ждите");
  engine.log.WriteLog("Синхронизация системного времени", kind::NoError, 2);
  // Shared by the worker, which stores SyncSystemTime's outcome, and by the callback, which reads
  // it to choose the message.
  auto result = std::make_shared<TimeSyncResult>(TimeSyncResult::Failed);
  m_app.runner().startClaimed(syncWork(false, result), [this, &engine, &shell, result](bool succeeded) {
    // Checked before succeeded, because this outcome also counts as success; the server answered,
    // but the clock was left alone, so the success text would not fit.
    if (*result == TimeSyncResult::LeftToTimeService) {
      status("Время не изменено", "Готово.");
      engine.dialogs.InfoBox("Сервер времени ответил, но часы компьютера ведет служба времени системы, и программа "
                             "их не изменила. Подробности в журнале.",
                             0);
    } else if (succeeded) {
      status("Время успешно синхронизировано", "Готово.");
      // With voice messages on, the time is spoken instead of shown in a box.
      if (m_app.voice().messagesOn())
        m_app.voice().announceTime();
      else
        engine.dialogs.InfoBox("Время успешно синхронизировано.", 0);
    } else {
      status("Ошибка синхронизации времени", "Ошибка");
      engine.dialogs.InfoBox(AccessError, 255);
    }
    shell.enableControl("gettime", true, "Время");
    shell.enableControl("syncts", true);
    emit finished(succeeded);
  });
}

void TimeSyncFrame::testtsClick() {
  if (!m_app.runner().tryClaim()) return;
  m_app.shell().enableControl("testts", false);
  // Test only, so the clock is not set; no result holder is passed because only success matters
  // here.
  m_app.runner().startClaimed(syncWork(true), [this](bool succeeded) {
    if (succeeded)
      m_app.engine().dialogs.InfoBox("Сервер времени работает", 0);
    else
      m_app.engine().dialogs.InfoBox(AccessError, 255);
    m_app.shell().enableControl("testts", true);
    emit finished(succeeded);
  });
}

// Blocks until the worker finishes; no buttons, status texts or dialogs are touched.
bool TimeSyncFrame::runUnattended() { return m_app.runner().runAndWait(syncWork(false)); }

std::function<bool()> TimeSyncFrame::syncWork(bool testOnly, std::shared_ptr<TimeSyncResult> result) {
  // The settings are copied when the work is built on the main thread, so later edits in the
  // window do not reach a running exchange; safesync is read from that copy too.
  return [this, testOnly, result, settings = m_app.engine().settings.snapshot()] {
    const TimeSyncResult ended = SyncSystemTime(services(), settings, testOnly, settings.checked("safesync"));
    if (result) *result = ended;
    return ended != TimeSyncResult::Failed;
  };
}

void TimeSyncFrame::fetchServerLists() {
  if (!m_app.runner().tryClaim()) return;
  struct Outcome {
    std::vector<std::string> list;
    int added = 0;
  };
  Engine& engine = m_app.engine();
  // Held by a shared_ptr so that the list filled on the worker is still there when the completion
  // callback runs.
  auto outcome = std::make_shared<Outcome>();
  // Starts from the current list, so the fetched servers are added to what is already there.
  outcome->list = engine.settings.items("times");
  m_app.runner().startClaimed(
      [&engine, outcome, settings = engine.settings.snapshot(), site = m_serverListSite] {
        HttpClient http(engine.ui, engine.log, engine.state);
        http.ConfigureHttpClient(httpSettingsOf(settings));
        try {
          outcome->added = fetchTimeServerLists(http, site, platform::tempDir(), outcome->list, engine.folderRoutines);
        } catch (const HttpError&) {
          // An HTTP failure ends the work with false, but entries already put into outcome->list
          // stay there.
          return false;
        }
        return true;
      },
      [this, &engine, outcome](bool succeeded) {
        // Servers of a page fetched before a failure stay in the list.
        engine.settings.setItems("times", outcome->list);
        if (succeeded)
          engine.dialogs.InfoBox("Список получен. Новых записей: " + std::to_string(outcome->added), 0);
        else
          engine.dialogs.InfoBox("Немозможно получить список.", 255);
        emit finished(succeeded);
      });
}

void TimeSyncFrame::purgeServers(bool alternativeEnabled) {
  if (!m_app.runner().tryClaim()) return;
  Engine& engine = m_app.engine();
  m_app.shell().enableControl("indyntp", false);
  const std::vector<std::string> servers = engine.settings.items("times");
  auto kept = std::make_shared<std::vector<std::string>>();
  // Each server is tested by SNTP, without the safe check and without setting the clock,
  // on a copy of the settings: the chosen server and protocol stay as they are.
  Settings settings = engine.settings.snapshot();
  settings.setItemIndex("prot", 0);
  m_app.runner().startClaimed(
      [this, &engine, servers, kept, settings]() mutable {
        *kept = answeringTimeServers(
            servers,
            [&](const std::string& server) {
              // Each probe writes the server under test into the copy's times text; the lambda is
              // mutable so that the copy can change between probes.
              settings.setText("times", server);
              return SyncSystemTime(services(), settings, true, false) != TimeSyncResult::Failed;
            },
            engine.ui);
        // The work always returns true, so a false at the callback does not come from this work.
        return true;
      },
      [this, &engine, removed = servers.size(), kept, alternativeEnabled](bool succeeded) {
        // Restores the box to the state the caller passed in, not simply to enabled.
        m_app.shell().enableControl("indyntp", alternativeEnabled);
        // A purge that broke off keeps the whole list.
        if (succeeded) {
          engine.settings.setItems("times", *kept);
          // removed is the size of the list before the purge; for example, 12 servers with 9
          // answering reports 3.
          engine.dialogs.InfoBox("Удалено " + std::to_string(removed - kept->size()) + " элементов.", 0);
        }
        emit finished(succeeded);
      });
}

} // namespace vex
