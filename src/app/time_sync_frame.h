#pragma once

#include "timesync/time_sync.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace vex {

class Application;

// The time synchronisation of the buttons, the tray item and "-time", and the buttons of the
// time server list. Each exchange runs on the operation thread with the settings as they are
// when it starts; the status texts, message boxes and the window's buttons follow on the
// main thread.
class TimeSyncFrame : public QObject {
  Q_OBJECT

public:
  explicit TimeSyncFrame(Application& app);

  void synctsClick();
  void testtsClick();
  // Fetches the public lists of stratum-one and stratum-two servers (Button45).
  void fetchServerLists();
  // Drops the servers that do not answer (Button46); enabling the alternative client's box
  // again afterwards when it was enabled before.
  void purgeServers(bool alternativeEnabled);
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
  // A synchronisation with the settings as they are now, for the operation thread; how it
  // ended also goes to `result` when one is given.
  std::function<bool()> syncWork(bool testOnly, std::shared_ptr<TimeSyncResult> result = nullptr);
  void status(const char* left, const char* right);

  Application& m_app;
  std::string m_serverListSite;
};

} // namespace vex
