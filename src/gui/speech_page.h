#pragma once

#include <QObject>

namespace vex {

class Application;
class MainWindow;

// The buttons of the "Синтез речи" page; the voice itself is the program's (Voice).
class SpeechPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 26;

  SpeechPage(MainWindow& window, Application& app);

  // Without an installed voice, speech cannot be switched on.
  void startUp();

private:
  void checkClock();    // Button13
  void checkMessages(); // Button14

  MainWindow& m_window;
  Application& m_app;
};

} // namespace vex
