#pragma once

#include "timesync/time_sync.h"

#include <QObject>

#include <functional>
#include <string>

namespace vex {

class Engine;
class MainWindow;
class OperationRunner;

// The time synchronisation buttons, the tray item and "-time", and the buttons of the time
// server list. Each exchange runs on the operation thread with the settings as they are
// when it starts; the buttons, status texts and message boxes follow on the window's thread.
class TimeSyncFrame : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 16;

  TimeSyncFrame(MainWindow& window, Engine& engine, OperationRunner& runner);

  void synctsClick();
  void testtsClick();
  // Fetches the public lists of stratum-one and stratum-two servers (Button45).
  void fetchServerLists();
  // Drops the servers that do not answer (Button46).
  void purgeServers();
  // "-time": synchronises and waits for the result.
  bool runUnattended();
  // The internet update's first step, on the update's own thread and settings.
  bool syncForUpdate(const Settings& settings, bool safe);
  // Tests fetch the lists from a server of their own.
  void setServerListSite(std::string site) { m_serverListSite = std::move(site); }

signals:
  void finished(bool succeeded);

private:
  TimeSyncServices services();
  // A synchronisation with the settings as they are now, for the operation thread.
  std::function<bool()> syncWork(bool testOnly);
  // Enables a button or box of the window; a caption, when given, is shown transliterated.
  void setButton(const char* name, bool enabled, const char* caption = nullptr);

  MainWindow& m_window;
  Engine& m_engine;
  OperationRunner& m_runner;
  std::string m_serverListSite;
};

} // namespace vex
