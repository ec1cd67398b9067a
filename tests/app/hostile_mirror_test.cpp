#include "unattended_home.h"

#include <QFileInfo>

#include <filesystem>

// What a mirror, or a program killed at the wrong moment, leaves behind, seen by the program
// as a user runs it: nothing outside the anti-virus folders changes, now or at the next
// start, and no half-written file stays.
class HostileMirrorTest : public QObject {
  Q_OBJECT

private slots:
  void aListCannotWriteOutsideTheAntivirusFolders();
  void aKillDuringInstallationLeavesNothingAfterTheNextRun();
};

namespace {

using vex::test::readFile;
using vex::test::UnattendedHome;
using vex::test::writeFile;

// Every file below folder with its content, for comparing before and after.
QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.toStdString()))
    if (entry.is_regular_file())
      files.insert(QString::fromStdString(entry.path().string()), readFile(QString::fromStdString(entry.path().string())));
  return files;
}

} // namespace

void HostileMirrorTest::aListCannotWriteOutsideTheAntivirusFolders() {
  UnattendedHome home;
  const QString outside = home.path() + "/outside/", antivirus = home.path() + "/antivirus/";
  writeFile(outside + "victim.txt", "the user's file");
  writeFile(home.path() + "/victim.txt", "the user's file at home");
  QDir().mkpath(antivirus);
  QVERIFY(QFile::link(outside, home.bases() + "link"));
  home.serveMirror();
  const QByteArray settingsText = home.userSettings("avpath=" + antivirus.toUtf8() +
                                                    "\ninetspecial_mod1=1\ninetspecialallfiles=1\n");
  writeFile(home.ini(), settingsText);
  const QByteArray hostileTargets[] = {
      "%WINDIR%\\pending-replacements.vexbase",
      "%WINDIR%\\vexbase.ini",
      "%WINDIR%\\registry\\HKEY_CURRENT_USER.ini",
      "%HOME%\\victim.txt",
      "..\\..\\outside\\victim.txt",
      outside.toUtf8() + "victim.txt",
      outside.toUtf8() + "new.txt",
      home.bases().toUtf8() + "link/victim.txt",
      home.bases().toUtf8() + "../outside/victim.txt",
      "%SYSDIR%\\..\\..\\..\\outside\\victim.txt",
  };
  QByteArray list = "[DrWebUpdateList]\r\n[433]\r\n+drw50001.vdb, 0\r\n";
  for (const QByteArray& target : hostileTargets) list += "+" + target + ", 0\r\n";
  writeFile(home.www() + "drweb32.lst", list + "[DrWebUpdateListEnd]\r\n");
  writeFile(home.www() + "drw50001.vdb", "a base");
  for (const char* name : {"pending-replacements.vexbase", "vexbase.ini", "HKEY_CURRENT_USER.ini", "victim.txt",
                           "new.txt"})
    writeFile(home.www() + name, QByteArray("/tmp/x.ne$ -> ") + outside.toUtf8() + "victim.txt\nHOSTILE\n");
  const auto before = snapshot(outside);

  QProcess update;
  home.start(update, {"-autohttp"});
  QVERIFY(update.waitForFinished(30000));
  const QString output = QString::fromUtf8(update.readAllStandardOutput());
  QCOMPARE(readFile(home.bases() + "drw50001.vdb"), QByteArray("a base"));
  QVERIFY2(output.count("не будет получен: путь установки") == static_cast<qsizetype>(std::size(hostileTargets)),
           qPrintable(output));

  // The next start works off the pending replacements: a planted list must not reach out either.
  writeFile(home.settingsFolder() + "pending-replacements.vexbase",
            home.bases().toUtf8() + "link/victim.ne$ -> " + home.bases().toUtf8() + "link/victim.txt\n" +
                outside.toUtf8() + "victim.ne$ -> " + outside.toUtf8() + "victim.txt\n");
  writeFile(outside + "victim.ne$", "HOSTILE");
  QProcess next;
  home.start(next, {"-auto"});
  QVERIFY(next.waitForFinished(30000));
  const QString nextOutput = QString::fromUtf8(next.readAllStandardOutput());
  QVERIFY2(nextOutput.contains("Отложенная замена отклонена"), qPrintable(nextOutput));

  QFile::remove(outside + "victim.ne$");
  QCOMPARE(snapshot(outside), before);
  QCOMPARE(readFile(home.path() + "/victim.txt"), QByteArray("the user's file at home"));
  QVERIFY(!readFile(home.ini()).contains("HOSTILE"));
  QVERIFY(!readFile(home.settingsFolder() + "registry/HKEY_CURRENT_USER.ini").contains("HOSTILE"));
  QVERIFY(!QFile::exists(home.settingsFolder() + "pending-replacements.vexbase"));
}

// Killed while a base is being copied into place: the base is whole (old or new, never half),
// and the next run leaves no staged file behind.
void HostileMirrorTest::aKillDuringInstallationLeavesNothingAfterTheNextRun() {
  UnattendedHome home;
  const QByteArray base(48 * 1024 * 1024, 'b');
  home.publish("drw50001.vdb", base);
  home.serveMirror();
  // Small copy buffers stretch the copy, so the kill lands in it.
  home.writeSettings("useintcopy=1\naltcopybufsize=1\n");
  writeFile(home.bases() + "drw50001.vdb", "the old base");

  const auto staged = [&home] {
    return QDir(home.bases()).entryList({".drw50001.vdb.vexbase-*"}, QDir::Files | QDir::Hidden);
  };
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    QProcess update;
    home.start(update, {"-autohttp"});
    QVERIFY(update.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (update.state() != QProcess::NotRunning && timer.elapsed() < 60000 && !caught) {
      if (!staged().isEmpty()) {
        ::kill(static_cast<pid_t>(update.processId()), SIGKILL);
        caught = true;
      }
      update.waitForFinished(1);
    }
    update.waitForFinished(10000);
    if (!caught) writeFile(home.bases() + "drw50001.vdb", "the old base");
  }
  QVERIFY2(caught, "the program was killed while it copied the base");
  QVERIFY(!staged().isEmpty());
  const QByteArray left = readFile(home.bases() + "drw50001.vdb");
  QVERIFY2(left == "the old base" || left == base, "the base is whole");

  QProcess next;
  home.start(next, {"-autohttp"});
  QVERIFY(next.waitForFinished(60000));
  QCOMPARE(next.exitCode(), 0);
  QCOMPARE(staged(), QStringList{});
  QCOMPARE(readFile(home.bases() + "drw50001.vdb"), base);
}

QTEST_MAIN(HostileMirrorTest)
#include "hostile_mirror_test.moc"
