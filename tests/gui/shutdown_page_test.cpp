/*
 * Checks the automatic switch-off clock and the shutdown page's tray items without ever powering
 * the machine down. RecordingPower replaces the engine's power switch and keeps the mode and force
 * flag it was asked for. It can also refuse, to check the log text. Times set from a list of
 * minutes are checked against readings taken just before and after the click, because a minute can
 * turn in between.
 */
#include "app/power_clock.h"
#include "gui/shutdown_page.h"
#include "gui/tray_agent.h"

#include "window_harness.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTime>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace vex;
using test::Harness;

namespace {

// Records what it is asked; a test machine is never switched off.
class RecordingPower : public platform::PowerSwitch {
public:
  // Keeps the latest request. With refuse set, it fills error with a command's failure text and
  // returns false.
  bool switchOff(platform::PowerOffMode mode, bool force, std::string& error) override {
    asked = mode;
    forced = force;
    if (refuse) error = "\"systemctl poweroff\" завершился с кодом 1";
    return !refuse;
  }
  std::optional<platform::PowerOffMode> asked;
  bool forced = false;
  bool refuse = false;
};

// Adds the minutes to the current time, wrapping past midnight as QTime does, and drops the
// seconds.
TimeOfDay minutesAhead(int minutes) {
  const QTime t = QTime::currentTime().addSecs(minutes * 60);
  return {t.hour(), t.minute(), 0};
}

// The time set lies that many minutes after a moment between the two readings, which a
// minute's turn may split.
bool setMinutesAhead(const TimeOfDay& set, const TimeOfDay& before, const TimeOfDay& after) {
  return (set.hour == before.hour && set.minute == before.minute) || (set.hour == after.hour && set.minute == after.minute);
}

} // namespace

class ShutdownPageTest : public QObject {
  Q_OBJECT

private slots:
  void clockRunsFromStartUpOnlyWhenTicked_data();
  void clockRunsFromStartUpOnlyWhenTicked();
  void theSetMinuteSwitchesOffFiveSecondsLater();
  void trayItemsSwitchOffAtOnce();
  void aRefusedPowerOffIsLogged();
  void setButtonTakesTheMinutesOfTheList();
  void trayTimerAsksForMinutesAndWaitsInTheTray();
};

void ShutdownPageTest::clockRunsFromStartUpOnlyWhenTicked_data() {
  QTest::addColumn<QString>("ini");
  QTest::addColumn<bool>("running");
  QTest::newRow("ticked") << "[main]\noffTimer=1\n" << true;
  QTest::newRow("not ticked") << "[main]\noffTimer=0\n" << false;
}

void ShutdownPageTest::clockRunsFromStartUpOnlyWhenTicked() {
  QFETCH(QString, ini);
  QFETCH(bool, running);
  QTemporaryDir dir;
  Harness h(dir, {}, ini);
  const QTimer* clock = &h.app->clock().timer();
  QCOMPARE(clock->isActive(), running);
  // The clock's 600 ms interval is set whether or not it runs.
  QCOMPARE(clock->interval(), 600);
}

void ShutdownPageTest::theSetMinuteSwitchesOffFiveSecondsLater() {
  QTemporaryDir dir;
  Harness h(dir);
  RecordingPower power;
  h.engine->power = &power;
  Settings& s = h.engine->settings;
  s.setChecked("timerauto", true);
  s.setTime("offtime", {23, 0, 0});
  // The check below shows that offmode item 1 is hibernation; the force flag is left off.
  s.setItemIndex("offmode", 1);
  s.setChecked("offforce", false);
  QSignalSpy switched(&h.app->clock(), &PowerClock::switchedOff);
  // The tick before 23:00 does nothing; the one inside the set minute starts the delay.
  h.app->clock().tickAt({22, 59, 59});
  h.app->clock().tickAt({23, 0, 30});
  QElapsedTimer waited;
  waited.start();
  QVERIFY(switched.wait(8000));
  // At least 4.5 s must pass before the signal, which allows for timer slack around the
  // five-second delay.
  QVERIFY(waited.elapsed() >= 4500);
  QCOMPARE(power.asked, std::optional(platform::PowerOffMode::Hibernate));
  QVERIFY(!power.forced);
}

void ShutdownPageTest::trayItemsSwitchOffAtOnce() {
  QTemporaryDir dir;
  Harness h(dir);
  RecordingPower power;
  h.engine->power = &power;
  auto* menu = h.window->shutdown().switchOffMenu();
  QCOMPARE(menu->title(), QString("Выключить ПК"));
  // Each tray action maps to one mode, and all three ask for a forced switch-off, unlike the timed
  // one above.
  const std::pair<const char*, platform::PowerOffMode> items[] = {{"N44", platform::PowerOffMode::PowerOff},
                                                                  {"N42", platform::PowerOffMode::Hibernate},
                                                                  {"N43", platform::PowerOffMode::Standby}};
  for (const auto& [name, mode] : items) {
    // Cleared before each action so a value left from the previous item cannot pass.
    power.asked.reset();
    menu->findChild<QAction*>(name)->trigger();
    QCOMPARE(power.asked, std::optional(mode));
    QVERIFY(power.forced);
  }
}

void ShutdownPageTest::aRefusedPowerOffIsLogged() {
  QTemporaryDir dir;
  Harness h(dir);
  RecordingPower power;
  power.refuse = true;
  h.engine->power = &power;
  h.app->clock().switchOff(0);
  // QTRY_VERIFY polls, since the log line may appear only after the call returns.
  QTRY_VERIFY(h.window->findChild<QTextBrowser*>("logwindow")
              ->toPlainText()
              .contains("Компьютер не выключен: \"systemctl poweroff\" завершился с кодом 1."));
}

void ShutdownPageTest::setButtonTakesTheMinutesOfTheList() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  s.setChecked("timerauto", true);
  const auto& items = s.items("after");
  // The list holds 144 minute counts ending at 720; index 143 below is that last entry.
  QCOMPARE(items.size(), std::size_t{144});
  QCOMPARE(items.back(), std::string("720"));
  s.setItemIndex("after", 143);
  // Readings before and after the click bracket the moment the button reads the clock.
  const TimeOfDay before = minutesAhead(720);
  h.window->findChild<QPushButton*>("Button47")->click();
  QVERIFY(setMinutesAhead(s.time("offtime"), before, minutesAhead(720)));
}

void ShutdownPageTest::trayTimerAsksForMinutesAndWaitsInTheTray() {
  QTemporaryDir dir;
  Harness h(dir);
  h.window->show();
  // Input that is not a number; the expected time shows that 30 minutes are used instead.
  h.typed = "abc";
  const TimeOfDay before = minutesAhead(30);
  auto* item = h.window->shutdown().timerItem();
  QCOMPARE(item->text(), QString("Установить таймер на выключение"));
  item->trigger();
  QVERIFY(setMinutesAhead(h.engine->settings.time("offtime"), before, minutesAhead(30)));
  QVERIFY(h.engine->settings.checked("timerauto"));
  QVERIFY(h.app->clock().running());
  // Besides setting the time, the item ticks the timer, starts the clock and hides the window in
  // the tray.
  QVERIFY(h.engine->state.hiddenInTray);
}

QTEST_MAIN(ShutdownPageTest)
#include "shutdown_page_test.moc"
