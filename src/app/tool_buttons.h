#pragma once

#include <QObject>

namespace vex {

class Engine;
class MainWindow;

// The small tools of the bases and of the anti-virus: removing the optional nasty and risky
// bases, and the signature test for the resident monitor and for the scanner.
class ToolButtons : public QObject {
  Q_OBJECT

public:
  static constexpr int ExtendedBasesPage = 8;
  static constexpr int AntivirusTestPage = 31;

  ToolButtons(MainWindow& window, Engine& engine);

  void removeNasty();      // deln
  void removeRisky();      // delr
  void testMonitor();      // Button15
  void testScanner();      // Button32

private:
  // Writes the test file; its path, or empty after telling the user why not.
  std::string writeTestFile();

  MainWindow& m_window;
  Engine& m_engine;
};

} // namespace vex
