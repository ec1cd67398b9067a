#pragma once

#include <QObject>

namespace vex {

class Engine;
class MainWindow;

// The "Планировщик" page: its list editors. The timer that starts the scheduled updates is
// the program's (ScheduleClock).
class SchedulePage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 24;

  SchedulePage(MainWindow& window, Engine& engine);

private:
  void createList();
  void addTime();
  void deleteTime();
  void clearList();

  MainWindow& m_window;
  Engine& m_engine;
};

} // namespace vex
