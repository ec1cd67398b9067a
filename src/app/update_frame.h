#pragma once

#include "update/internet_update.h"

#include <QObject>

#include <functional>
#include <memory>

class QPushButton;

namespace vex {

class Engine;
class MainWindow;
class OperationRunner;

// Who started a run: the result dialogs differ for the scheduler.
enum class RunSender { Button, Scheduler, None };

// The frame every internet update runs in: the busy flag, the Stop button, the button
// captions, and after the run its dialogs, the program start and the program exit. The run
// itself works on a thread of its own, so the window stays alive.
class UpdateFrame : public QObject {
  Q_OBJECT

public:
  UpdateFrame(MainWindow& window, Engine& engine, OperationRunner& runner);

  void internetClick(RunSender sender);
  void lanupdate(RunSender sender);
  void stopinetupdate();
  // Runs the driver directly, as an unattended start does, and waits for it while the
  // window goes on; returns its result.
  bool runInternetUpdate();
  bool runLanUpdate();
  // Plugs in the steps of other features (record counting, catalog, ...).
  UpdateHooks& hooks() { return m_hooks; }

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
  UpdateHooks windowHooks();

  MainWindow& m_window;
  Engine& m_engine;
  OperationRunner& m_runner;
  UpdateHooks m_hooks;
};

} // namespace vex
