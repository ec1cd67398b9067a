#pragma once

#include "update/internet_update.h"

#include <QObject>

#include <functional>

namespace vex {

class Application;

// Who started a run: the result dialogs differ for the scheduler.
enum class RunSender { Button, Scheduler, None };

// The frame every internet and LAN update runs in: the busy flag, the Stop flag, the run
// buttons' captions (through the window, when there is one), and after the run its dialogs,
// the program start and the program exit. The run itself works on the operation thread.
class UpdateFrame : public QObject {
  Q_OBJECT

public:
  explicit UpdateFrame(Application& app);

  void internetClick(RunSender sender);
  void lanupdate(RunSender sender);
  void stopinetupdate();
  // Runs the driver directly, as an unattended start does, and waits for it while the
  // event loop goes on; returns its result.
  bool runInternetUpdate();
  bool runLanUpdate();

signals:
  void finished(bool succeeded);

private:
  std::function<bool()> internetWork();
  std::function<bool()> lanWork();
  void finishRun(RunSender sender, bool succeeded, const std::function<void()>& restoreButtons);
  void failureDialogs(RunSender sender);
  void successDialogs(RunSender sender);
  void startProgramAfterSuccess();
  void exitAfterSuccess();
  UpdateServices services(HttpClient& http, const std::string& pendingListPath);
  UpdateHooks featureHooks();

  Application& m_app;
};

} // namespace vex
