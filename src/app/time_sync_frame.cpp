#include "app/time_sync_frame.h"

#include "app/engine.h"
#include "app/greeting_page.h"
#include "app/main_window.h"
#include "app/operation_runner.h"
#include "app/speech_page.h"
#include "platform/paths.h"
#include "timesync/time_server_list.h"
#include "update/internet_update.h"

#include <QAbstractButton>

#include <memory>

namespace vex {

namespace {

constexpr const char* AccessError = "Ошибка доступа к серверу времени!";

} // namespace

TimeSyncFrame::TimeSyncFrame(MainWindow& window, Engine& engine, OperationRunner& runner)
    : QObject(&window), m_window(window), m_engine(engine), m_runner(runner),
      m_serverListSite(TimeServerListSite) {}

TimeSyncServices TimeSyncFrame::services() {
  return {m_engine.ui, m_engine.log, m_engine.translit, m_engine.state, *m_engine.clock};
}

void TimeSyncFrame::setButton(const char* name, bool enabled, const char* caption) {
  auto* button = m_window.findChild<QAbstractButton*>(name);
  if (!button) return;
  if (caption) button->setText(QString::fromStdString(m_engine.translit.Translit(caption)));
  button->setEnabled(enabled);
}

bool TimeSyncFrame::syncForUpdate(const Settings& settings, bool safe) {
  return SyncSystemTime(services(), settings, false, safe);
}

void TimeSyncFrame::synctsClick() {
  if (!m_runner.tryClaim()) return;
  setButton("syncts", false);
  m_window.setStatus(0, QString::fromStdString(m_engine.translit.Translit("Синхронизация времени")));
  m_window.setStatus(1, QString::fromStdString(m_engine.translit.Translit("Ожидание")));
  m_window.clearLog();
  m_window.greeting().writeGreeting(m_engine.settings);
  setButton("gettime", false, "Ждите");
  m_engine.log.WriteLog("Синхронизация системного времени", kind::NoError, 2);
  m_runner.startClaimed(syncWork(false), [this](bool succeeded) {
                   const auto panels = [this](const char* left, const char* right) {
                     m_window.setStatus(0, QString::fromStdString(m_engine.translit.Translit(left)));
                     m_window.setStatus(1, QString::fromStdString(m_engine.translit.Translit(right)));
                   };
                   if (succeeded) {
                     panels("Время успешно синхронизировано", "Готово.");
                     if (m_window.speech().messagesOn())
                       m_window.speech().announceTime();
                     else
                       m_engine.dialogs.InfoBox("Время успешно синхронизировано.", 0);
                   } else {
                     panels("Ошибка синхронизации времени", "Ошибка");
                     m_engine.dialogs.InfoBox(AccessError, 255);
                   }
                   setButton("gettime", true, "Время");
                   setButton("syncts", true);
                   emit finished(succeeded);
                 });
}

void TimeSyncFrame::testtsClick() {
  if (!m_runner.tryClaim()) return;
  setButton("testts", false);
  m_runner.startClaimed(syncWork(true), [this](bool succeeded) {
                   if (succeeded)
                     m_engine.dialogs.InfoBox("Сервер времени работает", 0);
                   else
                     m_engine.dialogs.InfoBox(AccessError, 255);
                   setButton("testts", true);
                   emit finished(succeeded);
                 });
}

bool TimeSyncFrame::runUnattended() { return m_runner.runAndWait(syncWork(false)); }

std::function<bool()> TimeSyncFrame::syncWork(bool testOnly) {
  return [this, testOnly, settings = m_engine.settings.snapshot()] {
    return SyncSystemTime(services(), settings, testOnly, settings.checked("safesync"));
  };
}

void TimeSyncFrame::fetchServerLists() {
  if (!m_runner.tryClaim()) return;
  struct Outcome {
    std::vector<std::string> list;
    int added = 0;
  };
  auto outcome = std::make_shared<Outcome>();
  outcome->list = m_engine.settings.items("times");
  m_runner.startClaimed(
      [this, outcome, settings = m_engine.settings.snapshot(), site = m_serverListSite] {
        HttpClient http(m_engine.ui, m_engine.log, m_engine.state);
        http.ConfigureHttpClient(httpSettingsOf(settings));
        try {
          outcome->added = fetchTimeServerLists(http, site, platform::tempDir(), outcome->list, m_engine.folderRoutines);
        } catch (const HttpError&) {
          return false;
        }
        return true;
      },
      [this, outcome](bool succeeded) {
        // Servers of a page fetched before a failure stay in the list.
        m_engine.settings.setItems("times", outcome->list);
        if (succeeded)
          m_engine.dialogs.InfoBox("Список получен. Новых записей: " + std::to_string(outcome->added), 0);
        else
          m_engine.dialogs.InfoBox("Немозможно получить список.", 255);
        emit finished(succeeded);
      });
}

void TimeSyncFrame::purgeServers() {
  if (!m_runner.tryClaim()) return;
  auto* alternative = m_window.findChild<QAbstractButton*>("indyntp");
  const bool alternativeEnabled = alternative && alternative->isEnabled();
  setButton("indyntp", false);
  const std::vector<std::string> servers = m_engine.settings.items("times");
  auto kept = std::make_shared<std::vector<std::string>>();
  // Each server is tested by SNTP, without the safe check and without setting the clock,
  // on a copy of the settings: the chosen server and protocol stay as they are.
  Settings settings = m_engine.settings.snapshot();
  settings.setItemIndex("prot", 0);
  m_runner.startClaimed(
      [this, servers, kept, settings]() mutable {
        *kept = answeringTimeServers(
            servers,
            [&](const std::string& server) {
              settings.setText("times", server);
              return SyncSystemTime(services(), settings, true, false);
            },
            m_engine.ui);
        return true;
      },
      [this, removed = servers.size(), kept, alternativeEnabled](bool succeeded) {
        setButton("indyntp", alternativeEnabled);
        // A purge that broke off keeps the whole list.
        if (succeeded) {
          m_engine.settings.setItems("times", *kept);
          m_engine.dialogs.InfoBox("Удалено " + std::to_string(removed - kept->size()) + " элементов.", 0);
        }
        emit finished(succeeded);
      });
}

} // namespace vex
