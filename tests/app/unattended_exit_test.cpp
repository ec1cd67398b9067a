/*
 * Runs the program as a child process in an UnattendedHome for three kinds of check: each
 * unattended mode ending with its exit code and message, signals stopping it in several states,
 * and an unknown option. Each test plants files or a mirror, writes settings with extra keys,
 * starts the program and waits for it to end. It then checks the code, the output, and that the
 * settings file still holds the user's bases path after a full save. Signal tests first wait for a
 * sign that the program has reached the wanted state, then time how long it takes to end.
 */
#include "unattended_home.h"

// The program as cron, a service manager or a script runs it: every run ends, with the exit
// code that tells what happened, speech on or off, and the user's settings are still there.
class UnattendedExitTest : public QObject {
  Q_OBJECT

private slots:
  void runsEndWithTheirExitCode_data();
  void runsEndWithTheirExitCode();
  void signalStopsTheProgram_data();
  void signalStopsTheProgram();
  void secondSignalEndsAtOnce();
  void unknownOptionIsABadCommandLine();
};

namespace {

using vex::test::httpGet;
using vex::test::readFile;
using vex::test::UnattendedHome;
using vex::test::writeFile;

// Setup chooses what the LAN server folder, bases folder or mirror hold before a run, and Scene
// chooses the state the program is in when a signal arrives; both pass through int data columns.
enum Setup { LanNew, LanNothingNew, LanMissing, HttpNew, HttpNothingNew, HttpRefused, TimeRefused };
enum Scene { AgentIdle, AgentRemoteUpdate, AutoHttpTransfer, WindowIdle, WindowAsking };

// The values the user wrote are in the file, and the exit stored every key.
void checkSettingsKept(const UnattendedHome& home) {
  const QByteArray saved = readFile(home.ini());
  // The bases path must still be there after the run.
  QVERIFY2(saved.contains("localpath=" + home.bases().toUtf8()), saved.constData());
  QVERIFY2(saved.contains("traymode33="), "every key is written at the exit");
}

} // namespace

void UnattendedExitTest::runsEndWithTheirExitCode_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<bool>("speech");
  QTest::addColumn<int>("setup");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("said");
  // Failed runs exit 1 and successful ones exit 0, with or without new files; the speech rows
  // check that turning speech on changes neither the code nor the message.
  const struct {
    const char* name;
    const char* argument;
    bool speech;
    Setup setup;
    int code;
    const char* said;
  } cases[] = {
      {"LAN update", "-auto", false, LanNew, 0, "Новых файлов: 1."},
      {"LAN update, speech on", "-auto", true, LanNew, 0, "Новых файлов: 1."},
      {"LAN update, nothing new", "-auto", true, LanNothingNew, 0, "Новых файлов: 0."},
      {"LAN update failed", "-auto", true, LanMissing, 1, "Ошибка подключения (каталог не существует)"},
      {"internet update", "-autohttp", false, HttpNew, 0, "Все 1 новых файлов были успешно установлены."},
      {"internet update, speech on", "-autohttp", true, HttpNew, 0, "Все 1 новых файлов были успешно установлены."},
      {"internet update, nothing new", "-autohttp", true, HttpNothingNew, 0,
       "В процессе обновления новых файлов не получено."},
      {"internet update failed", "-autohttp", true, HttpRefused, 1, "в соединении отказано"},
      {"time synchronisation failed", "-time", false, TimeRefused, 1, "в соединении отказано"},
      {"time synchronisation failed, speech on", "-time", true, TimeRefused, 1, "в соединении отказано"},
  };
  for (const auto& c : cases)
    QTest::newRow(c.name) << QString(c.argument) << c.speech << static_cast<int>(c.setup) << c.code << QString(c.said);
}

void UnattendedExitTest::runsEndWithTheirExitCode() {
  QFETCH(QString, argument);
  QFETCH(bool, speech);
  QFETCH(int, setup);
  QFETCH(int, code);
  QFETCH(QString, said);
  UnattendedHome home;
  // allowvoicemod=1 turns speech on for the row; each setup may append more keys.
  QByteArray more = speech ? "allowvoicemod=1\n" : "";
  switch (setup) {
  // For nothing new, the same base goes into the bases folder first, then falls through to be
  // placed on the server as well, so the two copies match.
  case LanNothingNew: writeFile(home.bases() + "drw50001.vdb", "base"); [[fallthrough]];
  case LanNew: writeFile(home.server() + "drw50001.vdb", "base"); break;
  // Without the server folder the LAN copy fails with a connection error.
  case LanMissing: QDir(home.server()).removeRecursively(); break;
  // Same fall-through for HTTP: the local copy first, then the published file.
  case HttpNothingNew: writeFile(home.bases() + "drw50001.vdb", "base"); [[fallthrough]];
  case HttpNew:
    home.publish("drw50001.vdb", "base");
    home.serveMirror();
    // With the list's CRC the installed file counts as up to date.
    if (setup == HttpNothingNew)
      writeFile(home.www() + "drweb32.lst",
                "[DrWebUpdateList]\r\n[433]\r\n+drw50001.vdb, C0B4FE61\r\n[DrWebUpdateListEnd]\r\n");
    break;
  case HttpRefused:
    // A free loopback port with no server on it, so the connection is refused.
    more += "http_update_url_mod3=http://127.0.0.1:" + QByteArray::number(vex::test::freeLoopbackPort()) + "/\n";
    break;
  // Nothing answers time requests on loopback here, so -time fails with a refused connection.
  case TimeRefused: more += "timeserver=127.0.0.1\n"; break;
  }
  home.writeSettings(more);

  QProcess program;
  home.start(program, {argument});
  // A 30-second bound, so a run that does not end by itself fails the row instead of hanging.
  QVERIFY2(program.waitForFinished(30000), "the run ends by itself");
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  // NormalExit rules out a crash; the exit code then tells success from failure.
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QVERIFY2(program.exitCode() == code, qPrintable(output));
  QVERIFY2(output.contains(said), qPrintable(output));
  // Checked on every row, failed runs included.
  checkSettingsKept(home);
}

void UnattendedExitTest::signalStopsTheProgram_data() {
  QTest::addColumn<int>("scene");
  QTest::addColumn<int>("signal");
  QTest::addColumn<bool>("speech");
  QTest::addColumn<bool>("readOnlySettings");
  QTest::addColumn<int>("code");
  // At rest the program exits 0; when cut off during a transfer, or while the window asks after a
  // failed run, it exits 1.
  const struct {
    const char* name;
    Scene scene;
    int signal;
    bool speech, readOnlySettings;
    int code;
  } cases[] = {
      {"agent at rest", AgentIdle, SIGTERM, false, false, 0},
      {"agent at rest, speech on", AgentIdle, SIGTERM, true, false, 0},
      {"agent at rest, Ctrl+C", AgentIdle, SIGINT, false, false, 0},
      {"agent at rest, settings folder read-only", AgentIdle, SIGTERM, false, true, 0},
      {"agent updating for a remote command", AgentRemoteUpdate, SIGTERM, true, false, 1},
      {"-autohttp during a transfer", AutoHttpTransfer, SIGTERM, false, false, 1},
      {"-autohttp during a transfer, speech on, settings folder read-only", AutoHttpTransfer, SIGTERM, true, true, 1},
      {"window at rest, speech on", WindowIdle, SIGTERM, true, false, 0},
      {"window asking whether to exit after a failed run", WindowAsking, SIGTERM, false, false, 1},
  };
  for (const auto& c : cases)
    QTest::newRow(c.name) << static_cast<int>(c.scene) << c.signal << c.speech << c.readOnlySettings << c.code;
}

// SIGTERM acts as Stop: the transfer breaks off at once, the settings are saved (a failed
// save is logged), and the exit code tells a run that was cut short.
void UnattendedExitTest::signalStopsTheProgram() {
  QFETCH(int, scene);
  QFETCH(int, signal);
  QFETCH(bool, speech);
  QFETCH(bool, readOnlySettings);
  QFETCH(int, code);
  UnattendedHome home;
  // Only these two scenes have a download in flight when the signal comes.
  const bool transfer = scene == AgentRemoteUpdate || scene == AutoHttpTransfer;
  if (transfer) {
    // 200 * 1024 bytes; the test waits until this file is requested before sending the signal.
    home.publish("drwslow.vdb", QByteArray(200 * 1024, 'x'), true);
    home.serveMirror();
  }
  // Used only by the agent's local HTTP command server.
  const int port = vex::test::freeLoopbackPort();
  QByteArray more = speech ? "allowvoicemod=1\n" : "";
  // Turns on the agent's HTTP server with remote commands and password "secret" on the free port;
  // the catalog folder lies inside the home.
  if (scene == AgentRemoteUpdate)
    more += "uselocalhttpserver=1\nhttpvexcmd=1\nhttpvexpwd=secret\nlocalhttpport=" + QByteArray::number(port) +
            "\nlocalhttpdirpath=" + home.path().toUtf8() + "/catalog/\n";
  home.writeSettings(more);
  QByteArray before;
  if (readOnlySettings) {
    // A user who ran the program before: the folder choice is stored, then the folder locked.
    QProcess earlier;
    home.start(earlier, {"-auto"});
    QVERIFY(earlier.waitForFinished(30000));
    // The earlier run may have rewritten the file, so the test's keys are written again and
    // captured in before, ahead of locking the folder.
    home.writeSettings(more);
    before = readFile(home.ini());
    // Owner read and execute only: nothing in the folder can be created or replaced.
    QVERIFY(QFile::setPermissions(home.settingsFolder(), QFile::ReadOwner | QFile::ExeOwner));
  }
  const bool window = scene == WindowIdle || scene == WindowAsking;
  if (window) {
    // A display name with the offscreen platform lets the window scenes run without a real display
    // server.
    home.environment().insert("DISPLAY", ":vexbase-test");
    home.environment().insert("QT_QPA_PLATFORM", "offscreen");
  }
  // The LAN server folder is missing: the run fails and the window asks whether to exit.
  if (scene == WindowAsking) QDir(home.server()).removeRecursively();

  QProcess program;
  // AutoHttpTransfer runs -autohttp, WindowAsking runs -auto, and every other scene runs
  // --headless.
  const QString argument = scene == AutoHttpTransfer ? "-autohttp" : scene == WindowAsking ? "-auto" : "--headless";
  home.start(program, {argument});
  if (scene == AgentRemoteUpdate) {
    // Sends the remote update command with the password in the path, retrying until the agent's
    // server answers "Accepted ok.".
    QTRY_VERIFY_WITH_TIMEOUT(httpGet(port, "/:updatenow@secret").contains("Accepted ok."), 10000);
  }
  // Each scene waits for its own sign of readiness before the signal: the slow file requested, the
  // connection error logged, or the lock file present.
  if (transfer)
    QTRY_VERIFY_WITH_TIMEOUT(home.requested("drwslow.vdb"), 10000);
  else if (scene == WindowAsking)
    QTRY_VERIFY_WITH_TIMEOUT(readFile(home.settingsFolder() + "vexbase.log").contains("Ошибка подключения"),
                             10000);
  else
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.lockFile()), 10000);

  // Sends the signal and returns the milliseconds until exit; a negative value means the 15-second
  // limit passed.
  const qint64 took = vex::test::msecondsToEnd(program, signal, 15000);
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  QVERIFY2(took >= 0, qPrintable(output));
  // Must end well within 10 seconds, showing the run was stopped rather than left to finish.
  QVERIFY2(took < 10000, qPrintable(QString::number(took)));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QVERIFY2(program.exitCode() == code, qPrintable(output));
  const QString log = QString::fromUtf8(readFile(home.settingsFolder() + "vexbase.log"));
  // Window runs write the notice to the log, the others to standard output.
  QVERIFY2((window ? log : output).contains("Получен сигнал завершения"), qPrintable(output + log));
  if (readOnlySettings) {
    QFile::setPermissions(home.settingsFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A failed save leaves the earlier file byte-identical, and the failure is named in the
    // output.
    QCOMPARE(readFile(home.ini()), before);
    QVERIFY2(output.contains("Невозможно записать файл \"" + home.settingsFolder()), qPrintable(output));
  } else {
    checkSettingsKept(home);
  }
  if (transfer) {
    QVERIFY2(output.contains("Соединение прервано пользователем"), qPrintable(output));
    // No partial download may be left in the bases folder, hidden files included.
    QCOMPARE(QDir(home.bases()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  }
}

// A run stuck where Stop cannot reach (the virus scanner counting records): the first signal
// waits for it, the second ends the program at once, its settings saved.
void UnattendedExitTest::secondSignalEndsAtOnce() {
  UnattendedHome home;
  const QString antivirus = home.path() + "/antivirus/";
  writeFile(antivirus + "drwebwcl.exe",
            "#!/bin/sh\necho $$ > \"" + home.path().toUtf8() + "/scanner.pid\"\nexec sleep 30\n");
  QFile::setPermissions(antivirus + "drwebwcl.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  home.publish("drw50001.vdb", "base");
  home.serveMirror();
  // With avpath set, -autohttp runs this scanner after the download.
  home.writeSettings("avpath=" + antivirus.toUtf8() + "\n");

  QProcess program;
  home.start(program, {"-autohttp"});
  // The signal is sent only once the scanner is running.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.path() + "/scanner.pid"), 10000);
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  // The program must still be alive one second after the first SIGTERM.
  QVERIFY2(!program.waitForFinished(1000), "the first signal waits for the scanner");
  // The second SIGTERM must end the program within 6 seconds, far less than the scanner's
  // 30-second sleep.
  const qint64 took = vex::test::msecondsToEnd(program, SIGTERM, 10000);
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  ::kill(readFile(home.path() + "/scanner.pid").trimmed().toInt(), SIGKILL);
  QVERIFY2(took >= 0 && took < 6000, qPrintable(output));
  QCOMPARE(program.exitCode(), 1);
  QVERIFY2(output.contains("Повторный сигнал завершения: немедленный выход."), qPrintable(output));
  checkSettingsKept(home);
}

void UnattendedExitTest::unknownOptionIsABadCommandLine() {
  UnattendedHome home;
  home.writeSettings();
  QProcess program;
  // The program knows -autohttp with one dash, so the two-dash form is an unknown option.
  home.start(program, {"--autohttp"});
  QVERIFY(program.waitForFinished(10000));
  // Exit code 2 marks a bad command line, and the offending option is named on standard error.
  QCOMPARE(program.exitCode(), 2);
  QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("--autohttp"));
  // No lock file shows the program stopped before taking its lock.
  QVERIFY2(!QFile::exists(home.lockFile()), "nothing was started");
}

QTEST_MAIN(UnattendedExitTest)
#include "unattended_exit_test.moc"
