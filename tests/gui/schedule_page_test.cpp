/*
 * Checks the schedule page and the schedule clock behind it. The timer's running state is fixed by
 * the ini text read at start-up. The create, add, delete and clear buttons edit the "shedlist"
 * items through Settings. A tick at a listed minute starts an update with no message boxes. The
 * harness's recorded messages show which inputs were refused.
 */
#include "app/schedule_clock.h"
#include "gui/schedule_page.h"
#include "app/update_frame.h"

#include "window_harness.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace vex;
using test::Harness;

class SchedulePageTest : public QObject {
  Q_OBJECT

private slots:
  void timerRunsOnlyWhenTickedWithAList_data();
  void timerRunsOnlyWhenTickedWithAList();
  void createMakesTheListFromStartEndAndInterval();
  void addRefusesDuplicatesAndNearTimes();
  void deleteAndClear();
  void aScheduledMinuteStartsTheUpdateWithoutDialogs();
};

void SchedulePageTest::timerRunsOnlyWhenTickedWithAList_data() {
  QTest::addColumn<QString>("ini");
  QTest::addColumn<bool>("running");
  // Each row gives the settings file text and whether the timer should run right after start-up.
  QTest::newRow("ticked with a list") << "[main]\nuseshed=1\nsheditems=06:00,18:30\n" << true;
  QTest::newRow("ticked, empty list") << "[main]\nuseshed=1\nsheditems=\n" << false;
  QTest::newRow("not ticked") << "[main]\nuseshed=0\nsheditems=06:00\n" << false;
  // One entry that is not a time keeps the timer stopped, even beside a valid one.
  QTest::newRow("an entry that is not a time") << "[main]\nuseshed=1\nsheditems=06:00,soon\n" << false;
}

void SchedulePageTest::timerRunsOnlyWhenTickedWithAList() {
  QFETCH(QString, ini);
  QFETCH(bool, running);
  QTemporaryDir dir;
  Harness h(dir, {}, ini);
  const QTimer* timer = &h.app->schedule().timer();
  QCOMPARE(timer->isActive(), running);
  // The one-second interval is set whether or not the timer runs.
  QCOMPARE(timer->interval(), 1000);
  // Ticking the box later does not start it: the list is taken over at start-up only.
  h.engine->settings.setChecked("plan", true);
  QCOMPARE(timer->isActive(), running);
}

void SchedulePageTest::createMakesTheListFromStartEndAndInterval() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  s.setChecked("plan", true);
  s.setTime("shbegin", {0, 0, 0});
  s.setTime("shstop", {23, 0, 0});
  // The expected list shows that interval item 4 is a five-hour step. From 00:00 that gives 00:00
  // to 20:00, since 25:00 would pass the 23:00 end.
  s.setItemIndex("inter", 4);
  h.window->findChild<QPushButton*>("shcreate")->click();
  QCOMPARE(s.items("shedlist"), (std::vector<std::string>{"00:00", "05:00", "10:00", "15:00", "20:00"}));

  s.setTime("shbegin", {12, 0, 0});
  // A start after the end is refused with one message. The five entries from the first click stay,
  // and the button is left enabled for another try.
  s.setTime("shstop", {11, 0, 0});
  h.window->findChild<QPushButton*>("shcreate")->click();
  QCOMPARE(h.messages, QStringList{"Время начала отсчета должно быть меньше конечного."});
  QCOMPARE(s.items("shedlist").size(), std::size_t{5});
  QVERIFY(h.window->findChild<QPushButton*>("shcreate")->isEnabled());
}

void SchedulePageTest::addRefusesDuplicatesAndNearTimes() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  s.setChecked("plan", true);
  s.setItems("shedlist", {"12:00"});
  auto* add = h.window->findChild<QPushButton*>("shadd");
  // An exact duplicate, a time three minutes from 12:00, a one-digit hour and blank input. Only
  // the first two produce messages.
  for (const char* typed : {"12:00", "12:03", "7:15", "  "}) {
    h.typed = typed;
    add->click();
  }
  QCOMPARE(h.messages, (QStringList{"Время уже есть в списке.", "Разница между событиями должна быть больше 5 минут."}));
  // The blank input adds nothing, and 7:15 is stored zero-padded ahead of 12:00.
  QCOMPARE(s.items("shedlist"), (std::vector<std::string>{"07:15", "12:00"}));
}

void SchedulePageTest::deleteAndClear() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  s.setChecked("plan", true);
  s.setItems("shedlist", {"06:00", "12:00", "18:00"});
  auto* remove = h.window->findChild<QPushButton*>("shdel");
  // With no selection (-1), deleting leaves all three entries.
  s.setItemIndex("shedlist", -1);
  remove->click();
  QCOMPARE(s.items("shedlist").size(), std::size_t{3});
  // Index 1 removes the middle entry only.
  s.setItemIndex("shedlist", 1);
  remove->click();
  QCOMPARE(s.items("shedlist"), (std::vector<std::string>{"06:00", "18:00"}));
  h.window->findChild<QPushButton*>("shedclr")->click();
  QVERIFY(s.items("shedlist").empty());
}

// A scheduled LAN update from an empty server folder fails; run from the button it would
// show the failure box, run by the schedule it shows nothing.
void SchedulePageTest::aScheduledMinuteStartsTheUpdateWithoutDialogs() {
  QTemporaryDir dir;
  QDir().mkpath(dir.path() + "/server");
  QDir().mkpath(dir.path() + "/bases");
  // The settings file ticks the schedule with a single 04:10 entry, so the timer runs from
  // start-up.
  Harness h(dir, {}, "[main]\nuseshed=1\nsheditems=04:10\nshedruntype=1\ndebugerrors=1\n");
  h.engine->settings.setText("netbase", (dir.path() + "/server/").toStdString());
  h.engine->settings.setText("locbase", (dir.path() + "/bases/").toStdString());
  QSignalSpy done(&h.app->updates(), &UpdateFrame::finished);
  // A minute before the listed time nothing starts.
  h.app->schedule().tickAt({4, 9, 0});
  QCOMPARE(done.count(), 0);
  h.app->schedule().tickAt({4, 10, 0});
  QVERIFY(done.wait(10000));
  // The run finishes unsuccessfully, yet no message was recorded.
  QCOMPARE(done.first().first().toBool(), false);
  QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join("|")));
  // A second tick inside the same minute starts no second run; after a short wait there is still
  // one finished signal.
  h.app->schedule().tickAt({4, 10, 1});
  QTest::qWait(100);
  QCOMPARE(done.count(), 1);

  // The same failing update started by hand from the button named network does show the failure
  // message.
  h.window->findChild<QPushButton*>("network")->click();
  QVERIFY(done.wait(10000));
  QCOMPARE(h.messages, QStringList{"Обновление прошло с ошибками! Посмотрите отчет."});
}

QTEST_MAIN(SchedulePageTest)
#include "schedule_page_test.moc"
