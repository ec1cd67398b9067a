/*
 * Runs the real program with -autohttp in an environment without a display and checks its exit
 * code, its output and the files it leaves. The first test serves a one-file update list from a
 * loopback mirror script and expects that file installed and the settings file rewritten. The
 * second points the update address at a port where nobody listens. It expects exit code 1 and the
 * refused-connection message, even though no one is there to dismiss error dialogs.
 */
#include "support/loopback_servers.h"
#include "process_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// "vexbase -autohttp" on a machine with no display: the program updates the bases from a
// mirror on loopback and exits, its settings saved.
class AutoHttpTest : public QObject {
  Q_OBJECT

private slots:
  void updatesTheBasesAndExits();
  void failedRunExitsWithCodeOne();
};

namespace {

using vex::test::readFile;
using vex::test::userWithoutDisplay;
using vex::test::writeFile;

} // namespace

void AutoHttpTest::updatesTheBasesAndExits() {
  QTemporaryDir home;
  const QString www = home.path() + "/www", bases = home.path() + "/bases/";
  writeFile(www + "/drw50001.vdb", "fresh bases");
  // The list announces drw50001.vdb under section 433 with CRLF line ends, matching the one file
  // written just above.
  writeFile(www + "/drweb32.lst", "[DrWebUpdateList]\r\n[433]\r\n+drw50001.vdb, 0\r\n[DrWebUpdateListEnd]\r\n");
  QDir().mkpath(bases);
  const std::string wwwPath = www.toStdString(), log = (home.path() + "/requests.log").toStdString();
  // LoopbackPeer calls this factory with the port it picked and runs the returned command, here
  // the mirror script serving www and logging requests to requests.log.
  vex::test::LoopbackPeer mirror([&](int port) {
    return std::vector<std::string>{vex::test::SystemPython,
                                    std::string(VEXBASE_FIXTURES) + "/http/mirror_server.py",
                                    std::to_string(port), wwwPath, log};
  });
  const QString ini = home.path() + "/config/vexbase/vexbase.ini";
  // localpath and avpath both point at the bases folder, and the update address is the mirror's
  // root URL.
  writeFile(ini, "[main]\nforcezipupdate_mod3=0\nlocalpath=" + bases.toUtf8() + "\navpath=" + bases.toUtf8() +
                     "\nhttp_update_url_mod3=" + QByteArray::fromStdString(mirror.url("/")) + "\nproxy=\n");

  QProcess program;
  program.setProcessEnvironment(userWithoutDisplay(home.path()));
  program.start(VEXBASE_BINARY, {"-autohttp"});
  QVERIFY(program.waitForFinished(30000));
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  QCOMPARE(program.exitCode(), 0);
  QVERIFY2(output.contains("Все 1 новых файлов были успешно установлены."), qPrintable(output));
  QCOMPARE(readFile(bases + "drw50001.vdb"), QByteArray("fresh bases"));
  const QByteArray saved = readFile(ini);
  // traymode33 does not appear in the file written above, so finding it proves the program saved
  // all its settings on exit, not only the keys it read.
  QVERIFY2(saved.contains("traymode33=1"), "every key is written at the exit");
  QVERIFY(saved.contains("localpath=" + bases.toUtf8()));
}

// With the error dialogs on (the default) and nobody to answer them, the program still ends,
// and says so by its exit code.
void AutoHttpTest::failedRunExitsWithCodeOne() {
  QTemporaryDir home;
  const QString bases = home.path() + "/bases/";
  QDir().mkpath(bases);
  // The port comes from freeLoopbackPort and nothing is started on it, so the update's connection
  // is refused.
  const int nobodyListens = vex::test::freeLoopbackPort();
  writeFile(home.path() + "/config/vexbase/vexbase.ini",
            "[main]\nforcezipupdate_mod3=0\nlocalpath=" + bases.toUtf8() +
                "\nhttp_update_url_mod3=http://127.0.0.1:" + QByteArray::number(nobodyListens) + "/\nproxy=\n");
  QProcess program;
  program.setProcessEnvironment(userWithoutDisplay(home.path()));
  program.start(VEXBASE_BINARY, {"-autohttp"});
  QVERIFY(program.waitForFinished(30000));
  QCOMPARE(program.exitCode(), 1);
  QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).contains("в соединении отказано"));
}

QTEST_MAIN(AutoHttpTest)
#include "autohttp_test.moc"
