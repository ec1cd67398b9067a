#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace vex {

class Application;
class MainWindow;

// The "Таймер" page and the tray items that switch the computer off: setting the time of the
// automatic power-off, and switching off at once. The clock that watches the time is the
// program's (PowerClock).
class ShutdownPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 25;

  ShutdownPage(MainWindow& window, Application& app);

  // The tray items: setting the timer, and the submenu that switches off at once.
  QAction* timerItem() const { return m_timerItem; }
  QMenu* switchOffMenu() const { return m_switchOffMenu; }

private:
  void setFromList();
  void askForTimer();

  MainWindow& m_window;
  Application& m_app;
  QAction* m_timerItem;
  QMenu* m_switchOffMenu;
};

} // namespace vex
