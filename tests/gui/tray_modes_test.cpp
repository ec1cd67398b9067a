/*
 * Checks the three tray-mode predicates hidesOnMinimise, hidesOnClose and hidesAtFirstPaint
 * against the Modes table of expected behaviour. The data functions list every mode with every
 * combination of the flags that can override it, and compute the expected answer from that table.
 * Out-of-range modes -1 and 6 are added by hand. Each test function fetches a row and compares it
 * with what the predicate returns.
 */
#include "gui/tray_modes.h"

#include <QtTest>

class TrayModesTest : public QObject {
  Q_OBJECT

private slots:
  void minimise_data();
  void minimise();
  void close_data();
  void close();
  void firstPaint_data();
  void firstPaint();
  void captions();
};

namespace {

// The columns of the mode table: hides at first paint, on minimise, on close.
struct ModeRow {
  bool atStart;
  bool onMinimise;
  bool onClose;
};
// Row i holds mode i's answers. For example, mode 3 hides on minimise and on close but not at
// first paint.
constexpr ModeRow Modes[vex::TrayModeCount] = {
    {false, false, false}, {false, true, false}, {false, false, true},
    {false, true, true},   {true, false, true},  {true, true, true},
};

void addOverrideColumns() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("exitRequested");
  QTest::addColumn<bool>("automationRun");
  QTest::addColumn<bool>("hides");
}

// Every mode with every combination of the two overrides; either override means no hiding.
void addOverrideRows(bool ModeRow::*column) {
  // The column arrives as a pointer to member, so one generator serves both the minimise and close
  // tables, and .* picks that field from Modes[mode]. For example, on the minimise column mode 1
  // with no overrides expects true, and with exitRequested set expects false.
  for (int mode = 0; mode < vex::TrayModeCount; ++mode)
    for (bool exitRequested : {false, true})
      for (bool automationRun : {false, true})
        QTest::addRow("mode %d exit %d auto %d", mode, exitRequested, automationRun)
            << mode << exitRequested << automationRun
            << (Modes[mode].*column && !exitRequested && !automationRun);
  // Modes outside the table never hide, even with no override.
  QTest::addRow("nothing selected") << -1 << false << false << false;
  QTest::addRow("unknown mode") << 6 << false << false << false;
}

} // namespace

void TrayModesTest::minimise_data() {
  addOverrideColumns();
  addOverrideRows(&ModeRow::onMinimise);
}

void TrayModesTest::minimise() {
  QFETCH(int, mode);
  QFETCH(bool, exitRequested);
  QFETCH(bool, automationRun);
  QFETCH(bool, hides);
  QCOMPARE(vex::hidesOnMinimise(mode, exitRequested, automationRun), hides);
}

void TrayModesTest::close_data() {
  addOverrideColumns();
  addOverrideRows(&ModeRow::onClose);
}

void TrayModesTest::close() {
  QFETCH(int, mode);
  QFETCH(bool, exitRequested);
  QFETCH(bool, automationRun);
  QFETCH(bool, hides);
  QCOMPARE(vex::hidesOnClose(mode, exitRequested, automationRun), hides);
}

void TrayModesTest::firstPaint_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("startInTray");
  QTest::addColumn<bool>("exitRequested");
  QTest::addColumn<bool>("hides");
  // At first paint, startInTray can force hiding in any mode, and only exitRequested overrides it;
  // automationRun plays no part. For example, mode 0 with startInTray true and no exit request
  // expects hiding.
  for (int mode = 0; mode < vex::TrayModeCount; ++mode)
    for (bool startInTray : {false, true})
      for (bool exitRequested : {false, true})
        QTest::addRow("mode %d tray %d exit %d", mode, startInTray, exitRequested)
            << mode << startInTray << exitRequested
            << ((Modes[mode].atStart || startInTray) && !exitRequested);
  QTest::addRow("nothing selected") << -1 << false << false << false;
  // With no mode selected, startInTray alone still hides the window.
  QTest::addRow("nothing selected, -tray") << -1 << true << false << true;
}

void TrayModesTest::firstPaint() {
  QFETCH(int, mode);
  QFETCH(bool, startInTray);
  QFETCH(bool, exitRequested);
  QFETCH(bool, hides);
  QCOMPARE(vex::hidesAtFirstPaint(mode, startInTray, exitRequested), hides);
}

void TrayModesTest::captions() {
  // Only the first and last of the captions are checked.
  QCOMPARE(vex::TrayModeCaptions[0], std::string_view("Никогда не сворачиваться"));
  QCOMPARE(vex::TrayModeCaptions[5], std::string_view("При запуске, закрытии и минимизации"));
}

// These checks run without a QApplication.
QTEST_APPLESS_MAIN(TrayModesTest)

#include "tray_modes_test.moc"
