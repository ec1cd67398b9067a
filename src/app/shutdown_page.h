#pragma once

#include "automation/shutdown_timer.h"
#include "platform/power.h"

#include <QObject>

class QAction;
class QMenu;
class QTimer;

namespace vex {

class Engine;
class MainWindow;

// The "Таймер" page and the tray items that switch the computer off: the automatic
// power-off at a time of day, checked by a clock timer, and switching off at once.
class ShutdownPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 25;

  ShutdownPage(MainWindow& window, Engine& engine);

  // The clock timer runs from start-up when the automatic power-off is ticked.
  void startUp();
  // What a tick of the clock timer does at this time of day.
  void tickAt(const TimeOfDay& now);
  // Switches off in the way the item of "offmode" names, or does nothing for another item.
  void switchOff(int modeItem);

  // The tray items: setting the timer, and the submenu that switches off at once.
  QAction* timerItem() const { return m_timerItem; }
  // The 600 ms clock the talking clock shares.
  QTimer* clockTimer() const { return m_clock; }
  QMenu* switchOffMenu() const { return m_switchOffMenu; }

signals:
  // A power-off was asked for (tests follow it).
  void switchedOff(int modeItem);

private:
  void setFromList();
  void askForTimer();

  MainWindow& m_window;
  Engine& m_engine;
  ShutdownTimer m_timer;
  QTimer* m_clock;
  QAction* m_timerItem;
  QMenu* m_switchOffMenu;
};

} // namespace vex
