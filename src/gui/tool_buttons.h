#pragma once

#include "antivirus/scanner_launcher.h"

#include <QObject>

class QAction;
class QMenu;

namespace vex {

class Application;
class MainWindow;

// The small tools of the bases and of the anti-virus: counting the virus records, removing the
// optional nasty and risky bases, and the signature test for the resident monitor and for
// the scanner.
class ToolButtons : public QObject {
  Q_OBJECT

public:
  static constexpr int BasesPage = 1;
  static constexpr int ExtendedBasesPage = 8;
  static constexpr int AntivirusTestPage = 31;

  ToolButtons(MainWindow& window, Application& app);

  // The tray item of the same name.
  QAction* countItem() const { return m_countItem; }
  // The tray's "Запустить антивирус" menu: the scanner with the switches of typical checks.
  QMenu* scannerMenu() const { return m_scannerMenu; }
  void startScan(const ScanItem& item);

  void countRecords();     // getrec: on the operation thread, the count in a box
  void removeNasty();      // deln
  void removeRisky();      // delr
  void testMonitor();      // Button15
  void testScanner();      // Button32

signals:
  void recordsCounted(std::int64_t count);

private:
  // Writes the test file; its path, or empty after telling the user why not.
  std::string writeTestFile();

  MainWindow& m_window;
  Application& m_app;
  QAction* m_countItem;
  QMenu* m_scannerMenu;
};

} // namespace vex
