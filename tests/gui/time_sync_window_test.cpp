/*
 * Checks time synchronisation through the main window against a scripted time server on loopback
 * and a recording clock. Both exist before the window starts, so the engine uses them from its
 * first run. Frame joins them with the harness, points the window at the server and clicks a
 * button, then waits for TimeSyncFrame's finished signal. The tests cover the sync, check and tray
 * paths, failures, the update's first step and the unattended -time run. They also cover fetching
 * and purging the server list and deferring to a system time service.
 */
#include "app/engine.h"
#include "app/page_table.h"
#include "gui/main_window.h"
#include "app/time_sync_frame.h"
#include "app/update_frame.h"

#include "support/loopback_servers.h"
#include "window_harness.h"
#include "timesync/recording_clock.h"
#include "timesync/scripted_time_server.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <optional>

using namespace vex;

namespace {

// The time server the window talks to and the clock it sets, there before the window starts.
struct TimePeers {
  // Every request gets a reply 30 s off, the offset the clock checks below allow for.
  test::ScriptedTimeServer server{[](const auto&) { return test::serverReply({.offsetSeconds = 30}); }};
  test::RecordingClock clock;
};

// A window whose time server is a scripted one on loopback; every box is answered and noted.
struct Frame : TimePeers, test::Harness {
  // port: where the window looks for its time server; the scripted server's when 0. With
  // "-time" the server's address comes from the settings file, as an unattended run reads it.
  explicit Frame(const QTemporaryDir& dir, const std::vector<std::string>& args = {}, int port = 0)
      : test::Harness(dir, args, args.empty() ? QString() : "[main]\r\ntimeserver=127.0.0.1\r\nproxy=\r\n",
                      [this, port](Engine& engine) {
                        // Hooked into start-up so even a -time run, which finishes during
                        // construction, sets this recording clock.
                        engine.clock = &clock;
                        // The port is not a stored setting: what the window holds before start-up stays.
                        engine.settings.setText("syncport", std::to_string(port ? port : server.port()));
                      }),
        root(dir.path()) {
    // bases receives downloaded files; site is served by the static mirrors some tests start.
    for (const char* sub : {"bases", "site"}) QDir().mkpath(root + "/" + sub);
    Settings& s = engine->settings;
    // Applied after construction, so a -time run has already used the ini values and these only
    // affect later clicks.
    s.setChecked("synctime", true);
    s.setText("times", "127.0.0.1");
    s.setText("proxy", "");
  }

  // Clicks a button of the window and waits for the frame to finish.
  bool click(const char* name) {
    // The spy exists before the click, so a run that finishes at once is not missed.
    QSignalSpy done(&app->timeSync(), &TimeSyncFrame::finished);
    auto* button = window->findChild<QPushButton*>(name);
    // A missing or disabled button counts as failure without any click.
    if (!button || !button->isEnabled()) return false;
    button->click();
    // false on a 15 s timeout as well as on an unsuccessful run; otherwise the first argument of
    // the first finished signal.
    if (!done.wait(15000)) return false;
    return done.first().first().toBool();
  }
  // The status bar panels are labels named StatusPanel0, StatusPanel1 and so on.
  QString panel(int index) const { return window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(index))->text(); }
  QString logText() const { return window->findChild<QTextBrowser*>("logwindow")->toPlainText(); }

  QString root;
};

} // namespace

class TimeSyncWindowTest : public QObject {
  Q_OBJECT

private slots:
  void timeButtonsAndTrayItemSetTheClock();
  void failureTellsTheUser();
  void checkButtonNeverSetsTheClock();
  void internetUpdateSynchronisesFirst();
  void timeSwitchSynchronisesAndExits_data();
  void timeSwitchSynchronisesAndExits();
  void serverListsFetchedFromTheSite();
  void purgeKeepsAnsweringServersAndTheChoice();
  void timePageSaysWhichServiceKeepsTheClock();
  void timeButtonLeavesTheClockToTheTimeService();
};

void TimeSyncWindowTest::timeButtonsAndTrayItemSetTheClock() {
  QTemporaryDir dir;
  Frame f(dir);
  for (const char* button : {"gettime", "syncts"}) {
    f.clock.set.reset();
    f.messages.clear();
    QVERIFY2(f.click(button), button);
    QVERIFY(f.clock.set);
    // The clock was set within 2 s of the current time plus the server's 30 s offset.
    QVERIFY(std::abs(*f.clock.set - test::wallClockNow() - 30) < 2);
    QCOMPARE(f.messages, QStringList{"Время успешно синхронизировано."});
    QTRY_COMPARE(f.panel(0), QString("Время успешно синхронизировано"));
    QTRY_COMPARE(f.panel(1), QString("Готово."));
    QVERIFY(f.logText().contains("Синхронизация системного времени"));
    QVERIFY(f.logText().contains("Успешно синхронизировано время с сервера 127.0.0.1."));
    auto* gettime = f.window->findChild<QPushButton*>("gettime");
    // After the run, the button's label and enabled state are back, and no update is marked in
    // progress.
    QCOMPARE(gettime->text(), QString("Время"));
    QVERIFY(gettime->isEnabled());
    QVERIFY(f.window->findChild<QPushButton*>("syncts")->isEnabled());
    QVERIFY(!f.engine->state.updateInProgress);
  }

  f.clock.set.reset();
  QSignalSpy done(&f.app->timeSync(), &TimeSyncFrame::finished);
  // The tray item named N13 runs the same synchronisation.
  auto* item = f.window->findChild<QAction*>("N13");
  QVERIFY(item);
  QCOMPARE(item->text(), QString("Получить точное время..."));
  item->trigger();
  QVERIFY(done.wait(15000));
  QVERIFY(f.clock.set);
}

void TimeSyncWindowTest::failureTellsTheUser() {
  QTemporaryDir dir;
  Frame f(dir);
  // A free port with nothing listening makes the request fail.
  f.engine->settings.setText("syncport", std::to_string(test::freeLoopbackPort()));
  QVERIFY(!f.click("syncts"));
  QVERIFY(!f.clock.set);
  QCOMPARE(f.messages, QStringList{"Ошибка доступа к серверу времени!"});
  QTRY_COMPARE(f.panel(0), QString("Ошибка синхронизации времени"));
  QTRY_COMPARE(f.panel(1), QString("Ошибка"));
  QVERIFY(f.logText().contains("Ошибка синхронизации времени с сервера 127.0.0.1."));
  QVERIFY(f.logText().contains("Описание ошибки: "));
}

void TimeSyncWindowTest::checkButtonNeverSetsTheClock() {
  QTemporaryDir dir;
  Frame f(dir);
  QVERIFY(f.click("testts"));
  QVERIFY(!f.clock.set);
  QCOMPARE(f.messages, QStringList{"Сервер времени работает"});
  // Checking asks the server but logs no success and leaves the clock alone.
  QVERIFY(!f.logText().contains("Успешно"));

  // The check belongs to the built-in client: with the other one it cannot be pressed.
  f.engine->settings.setChecked("indyntp", true);
  QVERIFY(!f.window->findChild<QPushButton*>("testts")->isEnabled());
}

// The update's first step; a failed synchronisation fails the update only when it is critical,
// and the update goes on either way.
void TimeSyncWindowTest::internetUpdateSynchronisesFirst() {
  QTemporaryDir dir;
  Frame f(dir);
  Settings& s = f.engine->settings;
  s.setChecked("forcezip", false);
  s.setText("locbase", (f.root + "/bases/").toStdString());
  s.setText("avpath", (f.root + "/bases/").toStdString());
  QFile list(f.root + "/site/drweb32.lst");
  QVERIFY(list.open(QIODevice::WriteOnly));
  // An update list naming one base file, which the mirror below serves.
  list.write("[DrWebUpdateList]\r\n[433]\r\n+drw50001.vdb, 0\r\n[DrWebUpdateListEnd]\r\n");
  list.close();
  QFile base(f.root + "/site/drw50001.vdb");
  QVERIFY(base.open(QIODevice::WriteOnly));
  base.write("bases");
  base.close();
  const test::LoopbackPeer mirror = test::startStaticMirror((f.root + "/site").toStdString());
  s.setText("dir", mirror.url("/"));
  // true only if the update finishes within 15 s and reports success.
  const auto runUpdate = [&f] {
    QSignalSpy done(&f.app->updates(), &UpdateFrame::finished);
    f.window->findChild<QPushButton*>("internet")->click();
    return done.wait(15000) && done.first().first().toBool();
  };
  // The first update also set the clock through the time server.
  QVERIFY(runUpdate());
  QVERIFY(f.clock.set);
  QVERIFY(f.logText().contains("Успешно синхронизировано время с сервера 127.0.0.1."));

  // Nothing listens on this port now; with timeerr off, the update still succeeds.
  s.setText("syncport", std::to_string(test::freeLoopbackPort()));
  // The base file is removed before each run so every update has it to fetch again.
  QFile::remove(f.root + "/bases/drw50001.vdb");
  QVERIFY(runUpdate());
  s.setChecked("timeerr", true);
  QFile::remove(f.root + "/bases/drw50001.vdb");
  // With timeerr ticked, the same time failure fails the update, yet the file is still fetched.
  QVERIFY(!runUpdate());
  QVERIFY2(QFile::exists(f.root + "/bases/drw50001.vdb"), "the update went on after the failure");
}

void TimeSyncWindowTest::timeSwitchSynchronisesAndExits_data() {
  QTest::addColumn<bool>("serverAnswers");
  QTest::newRow("server answers") << true;
  QTest::newRow("server is not there") << false;
}

void TimeSyncWindowTest::timeSwitchSynchronisesAndExits() {
  QFETCH(bool, serverAnswers);
  QTemporaryDir dir;
  // Construction runs the whole unattended sync; a free port makes it fail.
  const Frame f(dir, {"-time"}, serverAnswers ? 0 : test::freeLoopbackPort());
  QVERIFY(f.engine->state.automationRun);
  QCOMPARE(f.clock.set.has_value(), serverAnswers);
  // Exit code 0 on success and 1 on failure.
  QCOMPARE(f.app->exitCode(), serverAnswers ? 0 : 1);
  QVERIFY(f.logText().contains(serverAnswers ? "Успешно синхронизировано время с сервера 127.0.0.1."
                                             : "Ошибка синхронизации времени с сервера 127.0.0.1."));
}

void TimeSyncWindowTest::serverListsFetchedFromTheSite() {
  QTemporaryDir dir;
  Frame f(dir);
  QDir().mkpath(f.root + "/site/bin/view/Servers");
  const auto page = [&f](const char* name, const QByteArray& rows) {
    QFile file(f.root + "/site/bin/view/Servers/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rows);
  };
  // The rows use the markup the fetch reads: a table row whose link text is the server name.
  page("StratumOneTimeServers", "<tr valign=top><td><a class=\"t\" href=\"/a\">one.example.org</a></td>\n");
  page("StratumTwoTimeServers", "<tr valign=top><td><a class=\"t\" href=\"/b\">two.example.org</a></td>\n"
                                "<tr valign=top><td><a class=\"t\" href=\"/b\">127.0.0.1</a></td>\n");
  const test::LoopbackPeer site = test::startStaticMirror((f.root + "/site").toStdString());
  f.app->timeSync().setServerListSite(site.url(""));
  f.engine->settings.setItems("times", {"127.0.0.1"});
  QVERIFY(f.click("Button45"));
  QCOMPARE(f.messages, QStringList{"Список получен. Новых записей: 2"});
  QCOMPARE(f.engine->settings.items("times"),
           (std::vector<std::string>{"127.0.0.1", "one.example.org", "two.example.org"}));

  f.messages.clear();
  // Losing one of the two pages fails the whole fetch.
  QFile::remove(f.root + "/site/bin/view/Servers/StratumTwoTimeServers");
  QVERIFY(!f.click("Button45"));
  QCOMPARE(f.messages, QStringList{"Немозможно получить список."});
}

void TimeSyncWindowTest::purgeKeepsAnsweringServersAndTheChoice() {
  QTemporaryDir dir;
  Frame f(dir);
  Settings& s = f.engine->settings;
  // 127.0.0.2 is on loopback too, but nothing listens there: it fails at once.
  s.setItems("times", {"127.0.0.2", "127.0.0.1", "127.0.0.3"});
  // The chosen text matches no list item, to show the purge leaves it as typed.
  s.setText("times", "chosen.example.org");
  s.setItemIndex("prot", 1);
  QVERIFY(f.click("Button46"));
  QCOMPARE(f.messages, QStringList{"Удалено 2 элементов."});
  QCOMPARE(s.items("times"), (std::vector<std::string>{"127.0.0.1"}));
  QCOMPARE(s.text("times"), std::string("chosen.example.org"));
  QCOMPARE(f.window->findChild<QComboBox*>("times")->currentText(), QString("chosen.example.org"));
  QCOMPARE(s.itemIndex("prot"), 1);
  QVERIFY(!f.clock.set);
  QVERIFY(f.window->findChild<QCheckBox*>("indyntp")->isEnabled());

  f.messages.clear();
  s.setItems("times", {});
  QVERIFY(f.click("Button46"));
  // An empty list purges nothing and still reports success.
  QCOMPARE(f.messages, QStringList{"Удалено 0 элементов."});
}

// The line is there only while a service keeps the clock, and follows the box that overrides it.
void TimeSyncWindowTest::timePageSaysWhichServiceKeepsTheClock() {
  QTemporaryDir dir;
  Frame f(dir);
  auto* line = f.window->findChild<QLabel*>("timeservice");
  QVERIFY(line);
  f.window->show();
  f.window->jumpToPage(page::TimeSync);
  // With no system service reported, the line stays hidden.
  QVERIFY(!line->isVisible());

  f.clock.service = "chronyd";
  f.window->jumpToPage(page::Update);
  // The line is refreshed when the page is entered, so the page is left and re-entered after the
  // service changes.
  f.window->jumpToPage(page::TimeSync);
  QVERIFY(line->isVisible());
  QCOMPARE(line->text(), QString("Часы компьютера ведет служба времени системы: chronyd. Программа их не меняет; чтобы "
                                 "она ставила их все равно, отметьте «Ставить часы, даже если их ведет служба системы» "
                                 "на странице «Синхронизация времени»."));
  // Ticking the box changes the text at once, with no page change.
  f.window->findChild<QCheckBox*>("timeforce")->click();
  QVERIFY(f.engine->settings.checked("timeforce"));
  QCOMPARE(line->text(), QString("Часы компьютера ведет служба времени системы: chronyd. Программа все равно ставит их "
                                 "сама: отмечено «Ставить часы, даже если их ведет служба системы»."));

  f.clock.service.clear();
  f.window->jumpToPage(page::Update);
  f.window->jumpToPage(page::TimeSync);
  QVERIFY(!line->isVisible());
}

// The server is asked, the clock stays as the service keeps it, and the user is told so.
void TimeSyncWindowTest::timeButtonLeavesTheClockToTheTimeService() {
  QTemporaryDir dir;
  Frame f(dir);
  f.clock.service = "chronyd";
  QVERIFY(f.click("syncts"));
  // The server answered, so the run succeeds, yet the clock is untouched.
  QVERIFY(!f.clock.set);
  QCOMPARE(f.messages, QStringList{"Сервер времени ответил, но часы компьютера ведет служба времени системы, и "
                                   "программа их не изменила. Подробности в журнале."});
  QTRY_COMPARE(f.panel(0), QString("Время не изменено"));
  QVERIFY(f.logText().contains("Часы компьютера ведет служба времени системы: chronyd."));
  QVERIFY(!f.logText().contains("Успешно синхронизировано"));

  // The window lets polkit ask the user for a password.
  f.engine->settings.setChecked("timeforce", true);
  QVERIFY(f.click("syncts"));
  QVERIFY(f.clock.set);
  // With timeforce ticked the clock is set, and the recording clock notes that the user may be
  // asked.
  QCOMPARE(f.clock.askedUser, std::optional<bool>(true));
}

QTEST_MAIN(TimeSyncWindowTest)
#include "time_sync_window_test.moc"
