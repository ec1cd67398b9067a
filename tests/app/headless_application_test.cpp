// The program as it runs without a display: the application layer on an event loop without
// widgets. This test links no widget library, so nothing here can build a window.
#include "app/application.h"
#include "app/catalog_server.h"
#include "app/command_line.h"
#include "app/engine.h"
#include "app/escaped_exception.h"
#include "app/exit_codes.h"
#include "app/headless_ui_port.h"
#include "app/update_frame.h"
#include "settings/settings_file.h"

#include "process_test_support.h"
#include "support/loopback_servers.h"
#include "timesync/recording_clock.h"
#include "timesync/scripted_time_server.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <sstream>

using namespace vex;

namespace {

// A user's folders, a mirror on loopback and the program over them, not yet started.
struct Agent {
  // Creates the program, bases and mirror folders, then builds the Engine on the headless port and
  // the Application from the parsed arguments. Nothing runs until startUp is called.
  explicit Agent(const std::vector<std::string>& args) {
    const std::string root = dir.path().toStdString();
    // The second entry is winDir, where ini() expects the settings file; the two trailing fields
    // stay empty.
    folders = {root + "/program/", root + "/config/", root + "/registry", "tester", {}, {}};
    QDir().mkpath(QString::fromStdString(folders.programDir));
    QDir().mkpath(bases());
    QDir().mkpath(www());
    engine = std::make_unique<Engine>(port, true, folders);
    app = std::make_unique<Application>(*engine, parseCommandLine(args));
  }

  QString bases() const { return dir.path() + "/bases/"; }
  QString www() const { return dir.path() + "/www/"; }
  QString ini() const { return QString::fromStdString(folders.winDir + SettingsFileName); }
  // The mirror script serves www() on the port LoopbackPeer picks and discards its request log
  // into /dev/null.
  void serveMirror() {
    mirror = std::make_unique<test::LoopbackPeer>([www = www().toStdString()](int p) {
      return std::vector<std::string>{test::SystemPython, std::string(VEXBASE_FIXTURES) + "/http/mirror_server.py",
                                      std::to_string(p), www, "/dev/null"};
    });
  }
  // Space-separated names each become a "+name, 0" line of section 433. For example, "a b" gives
  // two lines.
  void publishList(const QByteArray& names) {
    QByteArray list = "[DrWebUpdateList]\r\n[433]\r\n";
    for (const QByteArray& name : names.split(' ')) list += "+" + name + ", 0\r\n";
    test::writeFile(www() + "drweb32.lst", list + "[DrWebUpdateListEnd]\r\n");
  }
  // The update address is written only when serveMirror has already run, so it must be called
  // first. Extra keys go right after [main].
  void writeSettings(const QByteArray& more = {}) {
    QByteArray text = "[main]\n" + more + "forcezipupdate_mod3=0\nproxy=\nlocalpath=" + bases().toUtf8() + "\n";
    if (mirror) text += "http_update_url_mod3=" + QByteArray::fromStdString(mirror->url("/")) + "\n";
    test::writeFile(ini(), text);
  }

  // Declaration order matters: dir, folders, console and port are built before engine and app use
  // them, and they are destroyed after them.
  QTemporaryDir dir;
  Engine::Folders folders;
  std::ostringstream console;
  HeadlessUiPort port{console, console};
  std::unique_ptr<test::LoopbackPeer> mirror;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Application> app;
};

} // namespace

class HeadlessApplicationTest : public QObject {
  Q_OBJECT

private slots:
  void unattendedUpdateEndsTheProgram_data();
  void unattendedUpdateEndsTheProgram();
  void timeSwitchSetsTheClockAndEnds_data();
  void timeSwitchSetsTheClockAndEnds();
  void agentServesRunsRemoteUpdatesAndEndsOnSignal();
};

void HeadlessApplicationTest::unattendedUpdateEndsTheProgram_data() {
  QTest::addColumn<QString>("switchName");
  QTest::addColumn<bool>("fileOnMirror");
  QTest::addColumn<int>("exitCode");
  QTest::newRow("-autohttp, file there") << "-autohttp" << true << exit_code::Success;
  QTest::newRow("-autohttp, file missing") << "-autohttp" << false << exit_code::Failed;
  // The /go row relies on the webgo=2 written below and must end like a successful -autohttp run.
  QTest::newRow("/go with the internet run") << "/go" << true << exit_code::Success;
}

void HeadlessApplicationTest::unattendedUpdateEndsTheProgram() {
  QFETCH(QString, switchName);
  QFETCH(bool, fileOnMirror);
  QFETCH(int, exitCode);
  Agent agent({switchName.toStdString()});
  agent.serveMirror();
  agent.publishList("drw50002.vdb");
  if (fileOnMirror) test::writeFile(agent.www() + "drw50002.vdb", "fresh base");
  agent.writeSettings("webgo=2\n");
  QSignalSpy exited(agent.app.get(), &Application::exited);

  // startUp finishes the whole unattended run before it returns, which is why exited already holds
  // its one signal on the very next line.
  agent.app->startUp();

  QCOMPARE(exited.count(), 1);
  QVERIFY(agent.app->hasExited());
  QCOMPARE(agent.app->exitCode(), exitCode);
  QCOMPARE(test::readFile(agent.bases() + "drw50002.vdb"), fileOnMirror ? QByteArray("fresh base") : QByteArray());
  // The program ended as it ends for good: its settings are saved.
  QVERIFY(test::readFile(agent.ini()).contains("localpath=" + agent.bases().toUtf8()));
  // Nothing serves or waits after the run.
  QVERIFY(!agent.app->server().running());
}

void HeadlessApplicationTest::timeSwitchSetsTheClockAndEnds_data() {
  QTest::addColumn<bool>("serverAnswers");
  QTest::newRow("the server answers") << true;
  QTest::newRow("nobody answers") << false;
}

void HeadlessApplicationTest::timeSwitchSetsTheClockAndEnds() {
  QFETCH(bool, serverAnswers);
  // The scripted server answers every request with a 30 second offset. When serverAnswers is
  // false, syncport points at a free port instead, so no reply comes.
  test::ScriptedTimeServer server([](const auto&) { return test::serverReply({.offsetSeconds = 30}); });
  test::RecordingClock clock;
  Agent agent({"-time"});
  // The recording clock replaces the engine's clock, so the test can read any time that was set
  // from clock.set.
  agent.engine->clock = &clock;
  agent.engine->settings.setText("syncport", std::to_string(serverAnswers ? server.port() : test::freeLoopbackPort()));
  test::writeFile(agent.ini(), "[main]\ntimeserver=127.0.0.1\nproxy=\n");
  QSignalSpy exited(agent.app.get(), &Application::exited);

  agent.app->startUp();

  QCOMPARE(exited.count(), 1);
  QCOMPARE(clock.set.has_value(), serverAnswers);
  QCOMPARE(agent.app->exitCode(), serverAnswers ? exit_code::Success : exit_code::Failed);
}

void HeadlessApplicationTest::agentServesRunsRemoteUpdatesAndEndsOnSignal() {
  Agent agent({"--headless"});
  agent.serveMirror();
  agent.publishList("drw50002.vdb");
  test::writeFile(agent.www() + "drw50002.vdb", "fresh base");
  test::writeFile(agent.bases() + "drw50001.vdb", "installed base");
  const int port = test::freeLoopbackPort();
  agent.writeSettings("uselocalhttpserver=1\nhttpvexcmd=1\nhttpvexpwd=pw\nlocalhttpport=" + QByteArray::number(port) +
                      "\nlocalhttpdirpath=" + agent.dir.path().toUtf8() + "/catalog/\n");
  QSignalSpy exited(agent.app.get(), &Application::exited);

  agent.app->startUp();

  // Unlike the unattended runs, a --headless start returns with the program still running and its
  // server up.
  QVERIFY(!agent.app->hasExited());
  QVERIFY(agent.app->server().running());
  // The catalog it serves is built first; commands wait for that.
  QTRY_VERIFY_WITH_TIMEOUT(test::httpGet(port, "/drw50001.vdb").endsWith("installed base") &&
                               !agent.engine->state.updateInProgress,
                           15000);
  // The spy is attached before the command is sent so the finished signal cannot be missed. Its
  // first argument must be true.
  QSignalSpy done(&agent.app->updates(), &UpdateFrame::finished);
  QVERIFY(test::httpGet(port, "/:updatenow@pw").contains("Accepted ok."));
  QVERIFY(done.wait(20000));
  QVERIFY(done.first().first().toBool());
  // Serving the new file is polled for, for up to 10 s, rather than checked once right after
  // finished.
  QTRY_VERIFY_WITH_TIMEOUT(test::httpGet(port, "/drw50002.vdb").endsWith("fresh base"), 10000);

  // exitOnSignal(false) must end the agent with exit code Success, but the exit comes later on the
  // event loop, hence QTRY_COMPARE.
  agent.app->exitOnSignal(false);
  QTRY_COMPARE(exited.count(), 1);
  QCOMPARE(agent.app->exitCode(), exit_code::Success);
  QVERIFY(QFile::exists(agent.ini()));
}

int main(int argc, char** argv) {
  // HeadlessApplication provides the event loop that the spies and QTRY macros spin, without any
  // widgets.
  HeadlessApplication application(argc, argv);
  // A temporary folder of its own, as the one running copy of a user has: other tests run
  // beside this one.
  QTemporaryDir runtime;
  // This is set before any test builds an Application, so every Agent in this run uses this
  // folder.
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  HeadlessApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "headless_application_test.moc"
