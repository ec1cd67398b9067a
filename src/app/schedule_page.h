#pragma once

#include "automation/scheduler.h"

#include <QObject>

class QTimer;

namespace vex {

class Engine;
class MainWindow;

// The "Планировщик" page: its list editors, and the one-second timer that starts the
// scheduled updates. The list and the run type are taken over at start-up only.
class SchedulePage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 24;

  SchedulePage(MainWindow& window, Engine& engine);

  // Switches the timer on when the scheduler is ticked and the list is not empty.
  void startUp();
  // What a tick of the timer does at this time of day.
  void tickAt(const TimeOfDay& now);

private:
  void createList();
  void addTime();
  void deleteTime();
  void clearList();

  MainWindow& m_window;
  Engine& m_engine;
  Scheduler m_scheduler;
  QTimer* m_timer;
};

} // namespace vex
