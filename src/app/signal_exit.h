#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace vex {

struct AppState;
class EventLog;

// What SIGTERM and SIGINT do to a running program: the operation under way stops as Stop
// makes it, no new one starts, and once nothing runs the program exits as the tray menu's
// exit does, saving its settings. A second signal ends the program at once. Needs no
// window: an agent without one ends the same way.
class SignalExit : public QObject {
  Q_OBJECT

public:
  struct Actions {
    std::function<bool()> busy;             // an operation runs (or the start-up's unattended run)
    std::function<void()> dismissQuestions; // questions take their cautious answer from now on
    std::function<void(bool cutShort)> exit;  // the orderly exit; cutShort: a run was stopped
    std::function<void()> exitAtOnce;       // save what can be saved and end the process
  };

  SignalExit(AppState& state, EventLog& log, Actions actions, QObject* parent = nullptr);

  void requested();
  void forced();

private:
  void exitWhenIdle();

  AppState& m_state;
  EventLog& m_log;
  Actions m_actions;
  QTimer m_idleCheck;
  bool m_requested = false;
  bool m_cutShort = false;
};

} // namespace vex
