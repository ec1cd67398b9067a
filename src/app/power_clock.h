#pragma once

#include "automation/shutdown_timer.h"

#include <QObject>
#include <QTimer>

namespace vex {

class Application;

// The 600 ms clock of the automatic power-off and of the talking clock, and switching the
// computer off.
class PowerClock : public QObject {
  Q_OBJECT

public:
  explicit PowerClock(Application& app);

  // The clock runs from start-up when the automatic power-off is ticked.
  void startUp();
  void start() { m_clock.start(); }
  bool running() const { return m_clock.isActive(); }
  // What a tick of the clock does at this time of day: the power-off when its time has come,
  // the talking clock.
  void tickAt(const TimeOfDay& now);
  // Switches off in the way the item of "offmode" names, or does nothing for another item.
  void switchOff(int modeItem);
  QTimer& timer() { return m_clock; }

signals:
  // A power-off was asked for (tests follow it).
  void switchedOff(int modeItem);

private:
  Application& m_app;
  ShutdownTimer m_timer;
  QTimer m_clock;
};

} // namespace vex
