#pragma once

#include "app/command_line.h"
#include "app/engine.h"
#include "app/shell.h"
#include "distribution/bases_archive.h"
#include "distribution/local_catalog.h"
#include "distribution/multi_copy.h"
#include "maintenance/record_counting.h"
#include "maintenance/rollback_store.h"

#include <QObject>

#include <memory>
#include <string>

namespace vex {

class CatalogServer;
class Greeter;
class OperationRunner;
class PowerClock;
class ScheduleClock;
class TimeSyncFrame;
class UpdateFrame;
class Voice;

// The program without its window: start-up, the unattended runs, the update and time runs,
// the server, the scheduler and the clock, and the exit. A window, when there is one, shows
// it and drives it through the same objects (the Shell is how the program reaches the
// window); without one the agent runs on this alone.
class Application : public QObject {
  Q_OBJECT

public:
  Application(Engine& engine, CommandLine commandLine);
  ~Application() override;

  // The window the program runs in; without a call, there is none.
  void setShell(Shell& shell) { m_shell = &shell; }
  // The window is gone; the program runs on without one.
  void removeShell() { m_shell = m_noWindow.get(); }
  Shell& shell() const { return *m_shell; }

  // The start-up sequence, run once: where the settings live, the settings, the log file,
  // the waiting replacements, the unattended run asked for, then the server, the scheduler
  // and the clock.
  void startUp();
  bool startingUp() const { return m_startingUp; }
  // An operation runs, or the start-up's unattended run.
  bool busy() const;

  // The real exit: the settings saved (a failure logged; the window may keep the program
  // running when the user is there), the log closed. False when the program goes on.
  bool exitProgram();
  bool hasExited() const { return m_exited; }
  // What the process reports: 1 after an unattended run that failed or was cut short.
  int exitCode() const { return m_exitCode; }
  // The orderly exit a signal asks for, once nothing runs; cutShort: a run was stopped.
  void exitOnSignal(bool cutShort);
  // Saves what can be saved and ends the process now.
  [[noreturn]] void exitAtOnce();
  // The end of an unattended run: the program exits, unless errors are to be shown (`err`)
  // to a user who is there; then the window comes up and asks the question, and Cancel
  // leaves an ordinary interactive run.
  void finishUnattendedRun(bool succeeded, const std::string& question);

  Engine& engine() const { return m_engine; }
  const CommandLine& commandLine() const { return m_commandLine; }
  OperationRunner& runner() const { return *m_runner; }
  UpdateFrame& updates() const { return *m_updates; }
  TimeSyncFrame& timeSync() const { return *m_timeSync; }
  ScheduleClock& schedule() const { return *m_schedule; }
  PowerClock& clock() const { return *m_clock; }
  Voice& voice() const { return *m_voice; }
  Greeter& greeter() const { return *m_greeter; }
  CatalogServer& server() const { return *m_server; }

  // The catalog folder, resolved once at start-up; the server serves the same folder.
  const std::string& catalogDir() const { return m_catalogDir; }
  void setCatalogDir(std::string dir) { m_catalogDir = std::move(dir); }
  CatalogServices catalogServices() const;
  MultiCopyServices multiCopyServices() const;
  ArchiveServices archiveServices() const;
  RollbackServices rollbackServices() const;
  RecordCountServices recordCountServices() const;
  // Builds the catalog now, with the settings as they are.
  bool createCatalog();

signals:
  // The settings are saved and the program may end.
  void exited();

private:
  void loadSettings();
  void applyStartupValues();
  void reportUnreadSettings(const std::string& path, const std::string& reason);
  void reportMissingSelfExtractor();
  void removeLeftoverStagedFiles();
  void runUnattended();
  bool saveAtExit();

  Engine& m_engine;
  CommandLine m_commandLine;
  std::unique_ptr<Shell> m_noWindow;
  Shell* m_shell;
  // Made first and gone last but for the parts it runs for: it waits for the operation
  // before the others go.
  OperationRunner* m_runner;
  Greeter* m_greeter;
  Voice* m_voice;
  PowerClock* m_clock;
  TimeSyncFrame* m_timeSync;
  UpdateFrame* m_updates;
  ScheduleClock* m_schedule;
  CatalogServer* m_server;
  std::string m_catalogDir;
  int m_listener = 0;
  bool m_startingUp = false;
  bool m_exited = false;
  int m_exitCode = 0;
};

} // namespace vex
