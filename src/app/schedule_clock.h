#pragma once

#include "automation/scheduler.h"

#include <QObject>
#include <QTimer>

namespace vex {

class Application;

// The scheduler's one-second timer, which starts the scheduled updates. The list and the run
// type are taken over at start-up only.
class ScheduleClock : public QObject {
  Q_OBJECT

public:
  explicit ScheduleClock(Application& app);

  // Switches the timer on when the scheduler is ticked and the list is not empty.
  void startUp();
  // What a tick of the timer does at this time of day.
  void tickAt(const TimeOfDay& now);
  bool running() const { return m_timer.isActive(); }
  QTimer& timer() { return m_timer; }

private:
  Application& m_app;
  Scheduler m_scheduler;
  QTimer m_timer;
};

} // namespace vex
