#pragma once

#include <QObject>

namespace vex {

class Application;
class MainWindow;

// The buttons of the greeting's options on the "Интерфейс" page; the greeting itself is the
// program's (Greeter).
class GreetingPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 21;

  GreetingPage(MainWindow& window, Application& app);

  // The information buttons of the options whose data file the program folder lacks.
  void startUp();

private:
  void showAnecdote();  // anecd
  void testGreeting();  // Button37

  MainWindow& m_window;
  Application& m_app;
};

} // namespace vex
