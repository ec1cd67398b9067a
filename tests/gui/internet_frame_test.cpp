#include "app/application.h"
#include "app/engine.h"
#include "gui/internet_pages.h"
#include "gui/main_window.h"
#include "app/catalog_server.h"
#include "gui/tray_agent.h"
#include "app/update_frame.h"

#include "app/process_test_support.h"
#include "support/loopback_servers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace vex;

namespace {

void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// A window whose internet update reads a mirror on loopback; every box is answered.
struct Frame {
  explicit Frame(const QTemporaryDir& dir) : root(dir.path()) {
    for (const char* sub : {"program", "config", "bases", "www"}) QDir().mkpath(root + "/" + sub);
    const std::string r = root.toStdString();
    engine = std::make_unique<Engine>(port, false, Engine::Folders{r + "/program/", r + "/config/", r + "/registry", "tester", {}, {}});
    port.setDialogHook([this](QDialog* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      messages << box->text();
      box->done(answer);
    });
    app = std::make_unique<Application>(*engine, CommandLine{});
    window = std::make_unique<MainWindow>(*app, port);
    window->tray().setTrayProbe([] { return true; }); // a desktop with a tray to hide in
    window->startUp();
    Settings& s = engine->settings;
    s.setChecked("forcezip", false);
    s.setText("locbase", r + "/bases/");
    s.setText("avpath", r + "/bases/");
  }

  void publishList(const QByteArray& entries) {
    writeFile(root + "/www/drweb32.lst", "[DrWebUpdateList]\r\n[433]\r\n" + entries + "[DrWebUpdateListEnd]\r\n");
  }
  void serve() {
    const std::string www = (root + "/www").toStdString(), log = (root + "/requests.log").toStdString();
    mirror = std::make_unique<test::LoopbackPeer>([www, log](int port) {
      return std::vector<std::string>{test::SystemPython, std::string(VEXBASE_FIXTURES) + "/http/mirror_server.py",
                                      std::to_string(port), www, log};
    });
    engine->settings.setText("dir", mirror->url("/"));
  }
  bool runFromButton() {
    QSignalSpy done(&app->updates(), &UpdateFrame::finished);
    window->findChild<QPushButton*>("internet")->click();
    if (!done.wait(15000)) return false;
    return done.first().first().toBool();
  }

  QString root;
  QtUiPort port; // declared before the engine that logs through it
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Application> app;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<test::LoopbackPeer> mirror;
  QStringList messages;
  QMessageBox::StandardButton answer = QMessageBox::Ok;
};

} // namespace

class InternetFrameTest : public QObject {
  Q_OBJECT

private slots:
  void buttonRunsTheUpdateAndGivesItsCaptionBack();
  void addressFieldTakesAListOfMirrors();
  void stopEndsASlowDownloadAtOnceWhileTheWindowAnswers();
  void failureDialogs_data();
  void failureDialogs();
  void successInTheTrayTellsTheUser_data();
  void successInTheTrayTellsTheUser();
  void programStartAndExitAfterSuccess();
  void lanButtonCopiesTheBases();
  void lanWithoutPathsSaysSoAndStaysOnThePage();
  void catalogBuiltByItsButtonAndAfterAnUpdate();
  void remoteCommandStartsAnUpdateASecondLater();
  void detectProxyTakesTheSystemsProxy();
  void serverListEditedImportedExported();
};

void InternetFrameTest::buttonRunsTheUpdateAndGivesItsCaptionBack() {
  QTemporaryDir dir;
  Frame f(dir);
  writeFile(f.root + "/www/drw50001.vdb", "fresh bases");
  f.publishList("+drw50001.vdb, 0\r\n");
  f.serve();
  auto* internet = f.window->findChild<QPushButton*>("internet");
  QVERIFY(f.runFromButton());
  QFile installed(f.root + "/bases/drw50001.vdb");
  QVERIFY(installed.open(QIODevice::ReadOnly));
  QCOMPARE(installed.readAll(), QByteArray("fresh bases"));
  QCOMPARE(internet->text(), QString("Интернет обновление"));
  QVERIFY(internet->isEnabled());
  QVERIFY(!f.window->findChild<QPushButton*>("hstop")->isEnabled());
  QVERIFY(!f.engine->state.updateInProgress);
  QVERIFY2(f.messages.isEmpty(), "a visible window gets no success box");
  QVERIFY(f.window->findChild<QTextBrowser*>("logwindow")->toPlainText().contains("Все 1 новых файлов были успешно установлены."));
}

// Typed as a user would, without schemes or slashes: the dead first mirror hands over.
void InternetFrameTest::addressFieldTakesAListOfMirrors() {
  QTemporaryDir dir;
  Frame f(dir);
  writeFile(f.root + "/www/drw50001.vdb", "fresh bases");
  f.publishList("+drw50001.vdb, 0\r\n");
  f.serve();
  const QString dead = "127.0.0.1:" + QString::number(test::freeLoopbackPort());
  const QString alive = "127.0.0.1:" + QString::number(f.mirror->port());
  auto* address = f.window->findChild<QComboBox*>("dir");
  QVERIFY(address && address->isEditable());
  address->lineEdit()->clear();
  QTest::keyClicks(address->lineEdit(), dead + " ; " + alive);
  QVERIFY(f.runFromButton());
  QCOMPARE(test::readFile(f.root + "/bases/drw50001.vdb"), QByteArray("fresh bases"));
  QCOMPARE(QString::fromStdString(f.engine->settings.text("dir")), "http://" + dead + "/;http://" + alive + "/");
}

void InternetFrameTest::stopEndsASlowDownloadAtOnceWhileTheWindowAnswers() {
  QTemporaryDir dir;
  Frame f(dir);
  writeFile(f.root + "/www/drw50001.vdb", QByteArray(100000, 'x'));
  writeFile(f.root + "/www/.slow", "drw50001.vdb\n");
  f.publishList("+drw50001.vdb, 0\r\n");
  f.serve();
  QSignalSpy done(&f.app->updates(), &UpdateFrame::finished);
  f.window->show();
  f.window->findChild<QPushButton*>("internet")->click();
  auto* stop = f.window->findChild<QPushButton*>("hstop");
  QTRY_VERIFY_WITH_TIMEOUT(stop->isEnabled(), 5000);
  QTest::qWait(300);
  // The window answers during the download: the log pane takes a selection.
  auto* pane = f.window->findChild<QTextBrowser*>("logwindow");
  QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
  QVERIFY(pane->textCursor().hasSelection());
  QVERIFY(f.engine->state.updateInProgress);

  QElapsedTimer timer;
  timer.start();
  stop->click();
  QVERIFY(done.wait(1000));
  QVERIFY(timer.elapsed() < 1000);
  QCOMPARE(done.first().first().toBool(), false);
  QVERIFY(!QFile::exists(f.root + "/bases/drw50001.vdb"));
  QVERIFY(pane->toPlainText().contains("Прерываем процесс"));
}

void InternetFrameTest::failureDialogs_data() {
  QTest::addColumn<int>("sender");
  QTest::addColumn<bool>("errd");
  QTest::addColumn<bool>("nodiag");
  QTest::addColumn<int>("agshow");
  QTest::addColumn<bool>("hidden");
  QTest::addColumn<QString>("box");
  QTest::addColumn<bool>("restored");
  const QString report = "Обновление прошло с ошибками! Посмотрите отчет.";
  const QString plain = "Обновление прошло с ошибками!";
  QTest::newRow("button, errd") << int(RunSender::Button) << true << false << 0 << false << report << true;
  QTest::newRow("button, errd, nodiag") << int(RunSender::Button) << true << true << 0 << false << QString() << true;
  QTest::newRow("button, errd, never show") << int(RunSender::Button) << true << false << 2 << true << report << false;
  QTest::newRow("button, hidden") << int(RunSender::Button) << false << false << 0 << true << plain << true;
  QTest::newRow("button, visible, no errd") << int(RunSender::Button) << false << false << 0 << false << QString() << false;
  QTest::newRow("scheduler, errd, hidden") << int(RunSender::Scheduler) << true << false << 0 << true << QString() << false;
}

void InternetFrameTest::failureDialogs() {
  QFETCH(int, sender);
  QFETCH(bool, errd);
  QFETCH(bool, nodiag);
  QFETCH(int, agshow);
  QFETCH(bool, hidden);
  QFETCH(QString, box);
  QFETCH(bool, restored);
  QTemporaryDir dir;
  Frame f(dir);
  Settings& s = f.engine->settings;
  s.setChecked("errd", errd);
  s.setChecked("nodiag", nodiag);
  s.setItemIndex("agshow", agshow);
  f.window->show();
  if (hidden) f.window->tray().hideToTray();
  s.setText("locbase", ""); // fails before the driver runs
  f.messages.clear();
  f.app->updates().internetClick(RunSender(sender));
  QStringList expected{"Укажите путь к локальным базам!"};
  if (!box.isEmpty()) expected << box;
  QCOMPARE(f.messages, expected);
  QCOMPARE(bool(f.engine->state.hiddenInTray), hidden && !restored);
  QCOMPARE(f.window->pages()->currentIndex(), 2);
  QVERIFY(!f.engine->state.updateInProgress);
}

void InternetFrameTest::successInTheTrayTellsTheUser_data() {
  QTest::addColumn<bool>("nodiag");
  QTest::addColumn<int>("agshow");
  QTest::addColumn<bool>("boxShown");
  QTest::addColumn<bool>("restored");
  QTest::newRow("only on error") << false << 0 << true << false;
  QTest::newRow("always") << false << 1 << true << true;
  QTest::newRow("no dialogs") << true << 1 << false << true;
}

void InternetFrameTest::successInTheTrayTellsTheUser() {
  QFETCH(bool, nodiag);
  QFETCH(int, agshow);
  QFETCH(bool, boxShown);
  QFETCH(bool, restored);
  QTemporaryDir dir;
  Frame f(dir);
  f.publishList("+readme.hlp, 0\r\n"); // filtered out: nothing to fetch
  f.serve();
  f.engine->settings.setChecked("nodiag", nodiag);
  f.engine->settings.setItemIndex("agshow", agshow);
  f.window->show();
  f.window->tray().hideToTray();
  QVERIFY(f.runFromButton());
  QCOMPARE(f.messages.contains("Обновление успешно завершено!"), boxShown);
  QCOMPARE(!f.engine->state.hiddenInTray, restored);
}

void InternetFrameTest::programStartAndExitAfterSuccess() {
  QTemporaryDir dir;
  Frame f(dir);
  f.publishList("+readme.hlp, 0\r\n"); // filtered out: nothing to fetch
  f.serve();
  Settings& s = f.engine->settings;
  const QString marker = f.root + "/started";
  s.setChecked("arun", true);
  s.setChecked("ask", true);
  s.setChecked("wait", true);
  s.setText("run", "touch \"" + marker.toStdString() + "\"");
  s.setChecked("autoexit", true);
  s.setChecked("askex", true);
  QSignalSpy exited(f.window.get(), &MainWindow::exited);

  f.answer = QMessageBox::Cancel; // neither start nor exit
  QVERIFY(f.runFromButton());
  QVERIFY(!QFile::exists(marker));
  QCOMPARE(exited.count(), 0);
  QCOMPARE(f.messages, (QStringList{"Обновление успешно завершено. Запустить программу?", "Выйти из программы?"}));

  f.answer = QMessageBox::Ok;
  QVERIFY(f.runFromButton());
  QVERIFY2(QFile::exists(marker), "the program was waited for");
  QCOMPARE(exited.count(), 1);
}

void InternetFrameTest::lanButtonCopiesTheBases() {
  QTemporaryDir dir;
  Frame f(dir);
  QDir().mkpath(f.root + "/server");
  writeFile(f.root + "/server/drw50001.vdb", "from the server");
  f.engine->settings.setText("netbase", (f.root + "/server/").toStdString());
  QSignalSpy done(&f.app->updates(), &UpdateFrame::finished);
  auto* network = f.window->findChild<QPushButton*>("network");
  network->click();
  QVERIFY(done.wait(10000));
  QVERIFY(done.first().first().toBool());
  QFile copied(f.root + "/bases/drw50001.vdb");
  QVERIFY(copied.open(QIODevice::ReadOnly));
  QCOMPARE(copied.readAll(), QByteArray("from the server"));
  QCOMPARE(network->text(), QString("Сетевое обновление"));
  QVERIFY(network->isEnabled());
}

void InternetFrameTest::lanWithoutPathsSaysSoAndStaysOnThePage() {
  QTemporaryDir dir;
  Frame f(dir);
  f.engine->settings.setText("netbase", "  ");
  f.engine->settings.setChecked("firstz", false); // coming back from the tray keeps the page
  f.window->jumpToPage(5);
  f.app->updates().lanupdate(RunSender::Button);
  QCOMPARE(f.messages.first(), QString("Укажите пути для обновления!"));
  QCOMPARE(f.window->pages()->currentIndex(), 5);
  QVERIFY(!f.engine->state.updateInProgress);
  QVERIFY(f.window->findChild<QPushButton*>("network")->isEnabled());
}

void InternetFrameTest::catalogBuiltByItsButtonAndAfterAnUpdate() {
  QTemporaryDir dir;
  Frame f(dir);
  writeFile(f.root + "/bases/drw50001.vdb", "installed bases");
  f.engine->settings.setChecked("_http", true);
  f.window->findChild<QPushButton*>("createhttpdir")->click();
  QCOMPARE(f.messages, QStringList{"Каталог HTTP обновления успешно создан."});
  const QString catalog = f.root + "/program/http/";
  QVERIFY(QFile::exists(catalog + "drw50001.vdb"));
  QVERIFY(QFile::exists(catalog + "index.html"));
  QFile list(catalog + "drweb32.lst");
  QVERIFY(list.open(QIODevice::ReadOnly));
  QVERIFY(list.readAll().contains("+drw50001.vdb, "));

  writeFile(f.root + "/www/drw50002.vdb", "fresh bases");
  f.publishList("+drw50002.vdb, 0\r\n");
  f.serve();
  QVERIFY(f.runFromButton());
  QVERIFY2(QFile::exists(catalog + "drw50002.vdb"), "the catalog follows a successful update");
}

void InternetFrameTest::remoteCommandStartsAnUpdateASecondLater() {
  QTemporaryDir dir;
  Frame f(dir);
  f.publishList("+readme.hlp, 0\r\n");
  f.serve();
  Settings& s = f.engine->settings;
  const int port = test::freeLoopbackPort();
  s.setChecked("_uselochttp", true);
  s.setChecked("Vexcmd", true);
  s.setText("rempwd", "secret");
  s.setText("_lochttpport", std::to_string(port));
  f.app->setCatalogDir((f.root + "/program/http/").toStdString());
  f.app->server().startUp();
  QVERIFY(f.app->server().running());
  // The catalog it serves is built first; commands wait for that.
  QTRY_VERIFY(QFile::exists(f.root + "/program/http/drweb32.lst") && !f.engine->state.updateInProgress);

  QSignalSpy done(&f.app->updates(), &UpdateFrame::finished);
  QVERIFY(vex::test::httpGet(port, "/:updatenow@wrong").contains("BAD PASSWORD!!!"));
  QVERIFY(vex::test::httpGet(port, "/:updatenow@secret").contains("Accepted ok."));
  QElapsedTimer timer;
  timer.start();
  QVERIFY(done.wait(10000));
  QVERIFY(timer.elapsed() >= 800); // the one-shot timer's second
  QCOMPARE(done.count(), 1);       // the wrong password started nothing
  QVERIFY(done.first().first().toBool());
}

void InternetFrameTest::detectProxyTakesTheSystemsProxy() {
  QTemporaryDir dir;
  Frame f(dir);
  qputenv("http_proxy", "http://user:secret@gate.office:3128/");
  f.window->internetPages().DetectProxy(true);
  QCOMPARE(QString::fromStdString(f.engine->settings.text("proxy")), QString("gate.office"));
  QCOMPARE(QString::fromStdString(f.engine->settings.text("pport")), QString("3128"));
  qunsetenv("http_proxy");
  qunsetenv("HTTP_PROXY");
  f.window->internetPages().DetectProxy(true);
  QCOMPARE(QString::fromStdString(f.engine->settings.text("proxy")), QString());
  QCOMPARE(f.messages, QStringList{"Настройки прокси-сервера не найдены.\r\nСкорее всего, прокси сервер не используется."});
}

void InternetFrameTest::serverListEditedImportedExported() {
  QTemporaryDir dir;
  Frame f(dir);
  f.engine->settings.setChecked("forcezip", false);
  f.window->internetPages().setListEditor([](const std::string& path) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::Append);
    file.write("http://second.mirror/free/\n\n");
  });
  f.window->findChild<QPushButton*>("Button10")->click();
  QCOMPARE(f.messages, QStringList{"Принять изменения в списке серверов?"});
  QCOMPARE(f.engine->settings.items("dir").size(), std::size_t(2));
  QCOMPARE(QString::fromStdString(f.engine->settings.items("dir")[1]), QString("http://second.mirror/free/"));

  const QString exported = f.root + "/servers.txt";
  f.window->setFileChooser([&](const QString&, const QString&, const QString&, bool) { return exported; });
  f.window->findChild<QPushButton*>("exp")->click();
  f.engine->settings.setItems("dir", {});
  f.window->findChild<QPushButton*>("imp")->click();
  QCOMPARE(f.engine->settings.items("dir").size(), std::size_t(2));
}

QTEST_MAIN(InternetFrameTest)
#include "internet_frame_test.moc"
