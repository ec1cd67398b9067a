/*
 * Checks that a catalog built from one computer's bases can update other computers' empty bases
 * folders through two different servers. A scoped block of engine objects builds the catalog with
 * BuildLocalCatalog. The program is then started with -tray and its own server pointed at that
 * catalog, and updateFrom runs a second copy with -autohttp against it. After that server is
 * stopped, nginx is started on the same catalog and a third home is updated from it. Both times,
 * every file must match the first computer's copy byte for byte.
 */
#include "app/engine.h"
#include "distribution/local_catalog.h"
#include "settings/control_inventory.h"

#include "support/engine_fixture.h"
#include "support/loopback_servers.h"
#include "process_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Hand-over between computers: a catalog built from one computer's bases, served by the
// program's own server, updates another computer's empty bases folder; the same catalog
// served by nginx updates a third one.
class HandOverTest : public QObject {
  Q_OBJECT

private slots:
  void secondComputerUpdatesFromTheFirst();
};

namespace {

using vex::test::readFile;
using vex::test::userWithoutDisplay;
using vex::test::writeFile;

// A computer that updates its empty bases folder from an address, as "-autohttp" does.
void updateFrom(const QString& home, const std::string& address, const QString& bases) {
  QDir().mkpath(bases);
  writeFile(home + "/config/vexbase/vexbase.ini",
            "[main]\nforcezipupdate_mod3=0\nlocalpath=" + bases.toUtf8() + "\navpath=" + bases.toUtf8() +
                "\nhttp_update_url_mod3=" + QByteArray::fromStdString(address) + "\nproxy=\n");
  QProcess program;
  program.setProcessEnvironment(userWithoutDisplay(home));
  program.start(VEXBASE_BINARY, {"-autohttp"});
  QVERIFY(program.waitForFinished(30000));
  // On a non-zero exit, the last 2000 bytes of output become the failure message, enough to show
  // the error without the whole log.
  QVERIFY2(program.exitCode() == 0, program.readAllStandardOutput().right(2000).constData());
}

} // namespace

void HandOverTest::secondComputerUpdatesFromTheFirst() {
  QTemporaryDir root;
  chmod(root.path().toLocal8Bit().constData(), 0755); // nginx's workers read the catalog too
  const QString first = root.path() + "/first", basesA = first + "/bases/", catalog = first + "/catalog/";
  const QStringList names{"drw50001.vdb", "drw50002.vdb", "drwtoday.vdb"};
  // The files are 20000, 40000 and 60000 bytes of 'a', 'b' and 'c', each ending in its own name,
  // so swapped or truncated copies show up in the comparisons.
  for (int i = 0; i < names.size(); ++i)
    writeFile(basesA + names[i], QByteArray(20000 * (i + 1), char('a' + i)) + names[i].toUtf8());

  // The first computer's catalog, built by the program's catalog builder.
  {
    // These objects live only in this block, so they are gone before the server process starts on
    // the same catalog.
    vex::test::RecordingUiPort ui;
    vex::Transliteration translit;
    vex::EventLog log(ui, translit, {});
    vex::Dialogs dialogs(ui, translit);
    vex::FileChecksum checksum(log, dialogs);
    vex::FolderRoutines folders(log);
    vex::FileCopier copier(log, checksum, vex::CopyOptions{});
    vex::Settings settings(vex::controlInventory());
    // The builder reads its source from locbase, set to the first computer's bases; avpath points
    // at a program folder that is never created.
    settings.setText("locbase", basesA.toStdString());
    settings.setText("avpath", (first + "/program/").toStdString());
    settings.setItems("hidx", {".vdb"});
    settings.setChecked("usecrc", true);
    settings.setChecked("dirinit", true);
    // The build must succeed and leave drweb32.lst in the catalog, since the later -autohttp runs
    // fetch that list first.
    QVERIFY(vex::BuildLocalCatalog({ui, log, dialogs, translit, checksum, folders, copier, catalog.toStdString()},
                                   settings, "433", -1));
  }
  QVERIFY(QFile::exists(catalog + "drweb32.lst"));

  // The first computer serves it with its own server, hidden in the tray.
  const int port = vex::test::freeLoopbackPort();
  writeFile(first + "/config/vexbase/vexbase.ini",
            "[main]\nuselocalhttpserver=1\nlocalhttpport=" + QByteArray::number(port) + "\nlocalhttpdirpath=" +
                catalog.toUtf8() + "\nlocalpath=" + basesA.toUtf8() + "\n");
  QProcess server;
  QProcessEnvironment env = userWithoutDisplay(first);
  // Qt's offscreen platform lets the -tray start run with no display.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  server.setProcessEnvironment(env);
  server.start(VEXBASE_BINARY, {"-tray"});
  QVERIFY(server.waitForStarted());
  // Each probe waits up to 200 ms for a connection, and QTRY retries it for up to 10 s, because a
  // started process may not be listening yet.
  const auto listening = [port] {
    QTcpSocket probe;
    probe.connectToHost("127.0.0.1", static_cast<quint16>(port));
    return probe.waitForConnected(200);
  };
  QTRY_VERIFY_WITH_TIMEOUT(listening(), 10000);

  const QString second = root.path() + "/second";
  updateFrom(second, "http://127.0.0.1:" + std::to_string(port) + "/", second + "/bases/");
  // The program's server is stopped before nginx starts, so the third update can only have come
  // from nginx.
  server.terminate();
  QVERIFY(server.waitForFinished(10000));
  for (const QString& name : names) QCOMPARE(readFile(second + "/bases/" + name), readFile(basesA + name));

  // The same catalog served by nginx.
  const std::string folder = root.path().toStdString();
  // The factory writes a configuration with one worker, running in the foreground, with the
  // catalog as its root and its error log and pid file in the temporary folder. It returns the
  // command that loads that configuration.
  vex::test::LoopbackPeer nginx([&](int nginxPort) {
    const std::string conf = folder + "/nginx.conf";
    QFile file(QString::fromStdString(conf));
    file.open(QIODevice::WriteOnly);
    file.write(("worker_processes 1; daemon off; error_log " + folder + "/nginx-error.log; pid " + folder +
                "/nginx.pid;\nevents { worker_connections 64; }\nhttp { access_log off; server { listen 127.0.0.1:" +
                std::to_string(nginxPort) + "; root " + catalog.toStdString() + "; } }\n")
                   .c_str());
    file.close();
    return std::vector<std::string>{"/usr/sbin/nginx", "-e", folder + "/nginx-error.log", "-c", conf};
  });
  const QString third = root.path() + "/third";
  updateFrom(third, nginx.url("/"), third + "/bases/");
  for (const QString& name : names) QCOMPARE(readFile(third + "/bases/" + name), readFile(basesA + name));
}

QTEST_MAIN(HandOverTest)
#include "hand_over_test.moc"
