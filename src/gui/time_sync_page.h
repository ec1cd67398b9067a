#pragma once

#include <QObject>

#include <string>

class QLabel;

namespace vex {

class Application;
class MainWindow;

// The buttons of the "Синхронизация времени" page, and its line on a time service of the
// system that keeps the clock: looked up whenever the page comes to the front, reworded
// when the box that overrides it changes, hidden while there is none.
class TimeSyncPage : public QObject {
  Q_OBJECT

public:
  TimeSyncPage(MainWindow& window, Application& app);

private:
  // Asks the system again which service keeps the clock.
  void lookUpTimeService();
  void showTimeService();

  MainWindow& m_window;
  Application& m_app;
  QLabel* m_serviceLine = nullptr;
  std::string m_service;
};

} // namespace vex
