// --install-timer and --remove-timer as an administrator uses them: the user units written
// where the user's service manager looks, the manager told through systemctl (here a stand-in
// that notes its arguments), and units that systemd itself accepts; the units shipped for
// installers pass the same check.

#include "process_test_support.h"

#include <QTemporaryDir>

namespace vex::test {
namespace {

// The tests run the program as a child process and judge it only by what it leaves behind: unit
// files under units(), lines in calls(), its exit code and its two output streams.
class UpdateTimerTest : public QObject {
  Q_OBJECT

private:
  // One temporary home is shared by every slot; init() wipes it before each slot so no slot sees
  // another's units, call log or copied program.
  QTemporaryDir m_home;
  QString tools() const { return m_home.path() + "/tools"; }
  // The tests look for unit files only here, so a program that writes them anywhere else fails the
  // readFile and exists checks.
  QString units() const { return m_home.path() + "/config/systemd/user/"; }
  // The script appends one line per call, so a missing file proves systemctl was never run.
  QString calls() const { return m_home.path() + "/systemctl.calls"; }

  // A systemctl that notes each call's arguments on a line and answers with the exit code.
  void standInSystemctl(int exitCode) {
    // "$*" joins the arguments with single blanks, so a call reads as one line such as "--user
    // enable --now vexbase-update.timer". The log path is single-quoted, so blanks in the home
    // path do no harm.
    writeFile(tools() + "/systemctl",
              "#!/bin/sh\necho \"$*\" >> '" + calls().toUtf8() + "'\nexit " + QByteArray::number(exitCode) + "\n");
    // Without the owner's execute bit, the script could not be run through the PATH lookup.
    QFile(tools() + "/systemctl").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  struct Run {
    int exitCode;
    QString out;
    QString err;
  };
  // PATH holds only tools(), so systemctl is found only when a slot wrote the script; the "no
  // systemctl" row relies on this. The program is started by its full path, so PATH does not
  // affect finding it.
  Run run(const QStringList& arguments, const QString& program = VEXBASE_BINARY) {
    QProcessEnvironment env = userWithoutDisplay(m_home.path());
    env.insert("PATH", tools());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A run that hangs past 30 s returns exit code -1 with empty output, which fails every slot's
    // exit-code comparison.
    if (!process.waitForFinished(30000)) return {-1, {}, {}};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }

  // systemd's own verdict on unit files; its complaints when it has some.
  static QString systemdComplaints(const QStringList& arguments, const QString& runtimeDir) {
    QProcess verify;
    // The --user check is given the runtime folder the caller names instead of the session's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    verify.setProcessEnvironment(env);
    // "--man=no" keeps systemd-analyze from checking the man pages named in the units, so only the
    // units themselves are judged.
    verify.start("systemd-analyze", QStringList{"verify", "--man=no"} + arguments);
    if (!verify.waitForFinished(60000)) return "systemd-analyze did not end";
    if (verify.error() == QProcess::FailedToStart) return "systemd-analyze is not installed";
    const QString said = QString::fromUtf8(verify.readAllStandardError() + verify.readAllStandardOutput());
    // The result is empty only when the exit code is 0 and nothing was printed; otherwise the text
    // comes back with the code, so a silent failure still shows a reason.
    return verify.exitCode() == 0 && said.isEmpty() ? QString() : said + " (code " + QString::number(verify.exitCode()) + ")";
  }

private slots:
  // Qt Test calls this before each slot. removeRecursively deletes the home folder itself, and
  // mkpath makes it again together with tools().
  void init() {
    QDir(m_home.path()).removeRecursively();
    QDir().mkpath(tools());
  }

  void theTimerIsWrittenEnabledAndRemoved() {
    standInSystemctl(0);
    Run installed = run({"--install-timer", "04:30"});
    QCOMPARE(installed.exitCode, 0);
    QVERIFY2(installed.err.isEmpty(), qPrintable(installed.err));
    const QByteArray service = readFile(units() + "vexbase-update.service");
    const QByteArray timer = readFile(units() + "vexbase-update.timer");
    QVERIFY2(service.contains("\nType=oneshot\n") && service.contains("\nTimeoutStartSec=4h\n"), service.constData());
    QVERIFY2(service.contains("\nExecStart=" + QByteArray(VEXBASE_BINARY) + " --headless -autohttp\n"), service.constData());
    QVERIFY2(timer.contains("\nOnCalendar=*-*-* 04:30:00\n") && timer.contains("\nPersistent=true\n"), timer.constData());
    // Install order is daemon-reload first, so the manager knows the new files, and then enable
    // --now.
    QCOMPARE(readFile(calls()), QByteArray("--user daemon-reload\n--user enable --now vexbase-update.timer\n"));
    QVERIFY2(installed.out.contains("Записан файл '" + units() + "vexbase-update.timer'") &&
                 installed.out.contains("04:30 каждый день") &&
                 installed.out.contains("Выполнено: systemctl --user enable --now vexbase-update.timer"),
             qPrintable(installed.out));

    // The log is cleared so the next comparison sees only the removal's calls; there, disable
    // comes before daemon-reload.
    QFile::remove(calls());
    Run removed = run({"--remove-timer"});
    QCOMPARE(removed.exitCode, 0);
    QCOMPARE(readFile(calls()), QByteArray("--user disable --now vexbase-update.timer\n--user daemon-reload\n"));
    QVERIFY(!QFile::exists(units() + "vexbase-update.service"));
    QVERIFY(!QFile::exists(units() + "vexbase-update.timer"));
    QVERIFY2(removed.out.contains("Удален файл '" + units() + "vexbase-update.service'"), qPrintable(removed.out));
  }

  // The files are written all the same; the user learns what is left to run.
  void withoutAServiceManagerTheUserIsToldWhatToRun_data() {
    QTest::addColumn<bool>("systemctlThere");
    QTest::addColumn<QString>("why");
    // This row writes no script, so the PATH lookup finds no systemctl.
    QTest::newRow("no systemctl") << false << "программа systemctl не найдена";
    // Here the script exists but answers 1.
    QTest::newRow("no user manager") << true << "код завершения 1";
  }
  void withoutAServiceManagerTheUserIsToldWhatToRun() {
    QFETCH(bool, systemctlThere);
    QFETCH(QString, why);
    if (systemctlThere) standInSystemctl(1);
    const Run installed = run({"--install-timer"});
    QCOMPARE(installed.exitCode, 0);
    // Without a time argument the timer is set for 03:00, written as "*-*-* 03:00:00".
    QVERIFY(readFile(units() + "vexbase-update.timer").contains("\nOnCalendar=*-*-* 03:00:00\n"));
    // Both commands appear indented by two blanks on stderr, so the user can run them by hand. The
    // exit code stays 0 because the files were written.
    QVERIFY2(installed.err.contains(why) && installed.err.contains("  systemctl --user daemon-reload\n"
                                                                   "  systemctl --user enable --now vexbase-update.timer\n"),
             qPrintable(installed.err));
    const Run removed = run({"--remove-timer"});
    QCOMPARE(removed.exitCode, 0);
    QVERIFY(!QFile::exists(units() + "vexbase-update.timer"));
    QVERIFY2(removed.err.contains("  systemctl --user daemon-reload\n"), qPrintable(removed.err));
  }

  void removingNothingIsNoError() {
    standInSystemctl(0);
    const Run removed = run({"--remove-timer"});
    QCOMPARE(removed.exitCode, 0);
    QVERIFY2(removed.out.contains("Таймер обновления не установлен"), qPrintable(removed.out));
    QVERIFY(!QFile::exists(calls()));
  }

  void aBadTimeIsRefused_data() {
    QTest::addColumn<QString>("time");
    // Each row breaks one rule: an hour over 23, minute 60, no digits, seconds given, no colon.
    // Only HH:MM passes, as in "04:30".
    for (const char* time : {"25:00", "4:60", "noon", "04:30:15", "0430"}) QTest::newRow(time) << time;
  }
  void aBadTimeIsRefused() {
    QFETCH(QString, time);
    standInSystemctl(0);
    const Run installed = run({"--install-timer", time});
    // A bad time gives exit code 2, which differs from the 1 given for a path systemd cannot run.
    QCOMPARE(installed.exitCode, 2);
    QVERIFY2(installed.err.contains("Неверное время таймера обновления: \"" + time + "\""), qPrintable(installed.err));
    QVERIFY(!QFile::exists(units() + "vexbase-update.service"));
    QVERIFY(!QFile::exists(calls()));
  }

  // Written from a folder whose name holds blanks, "%", "$" and Cyrillic, the units still
  // start this very program: systemd finds it.
  void systemdAcceptsTheWrittenUnits_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "bin";
    QTest::newRow("awkward") << "мои программы 100% $HOME";
  }
  void systemdAcceptsTheWrittenUnits() {
    QFETCH(QString, folder);
    // The program is copied into the row's folder, so the ExecStart line carries that awkward
    // path.
    const QString program = m_home.path() + "/" + folder + "/vexbase";
    QDir().mkpath(QFileInfo(program).path());
    QVERIFY(QFile::copy(VEXBASE_BINARY, program));
    const Run installed = run({"--install-timer", "04:30"}, program);
    QCOMPARE(installed.exitCode, 0);
    QDir().mkpath(m_home.path() + "/run");
    // The runtime folder is made owner-only before it is passed as XDG_RUNTIME_DIR.
    QFile(m_home.path() + "/run").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString complaints = systemdComplaints(
        {"--user", units() + "vexbase-update.service", units() + "vexbase-update.timer"}, m_home.path() + "/run");
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));

    // Checked, the check tells a missing program.
    QVERIFY(QFile::remove(program));
    // With the program gone, verifying the service alone must complain. This shows the empty
    // result above really checked the ExecStart path.
    QVERIFY(!systemdComplaints({"--user", units() + "vexbase-update.service"}, m_home.path() + "/run").isEmpty());
  }

  // systemd runs no program whose path holds a quote or a backslash: said, and nothing written.
  void aPathSystemdCannotRunIsRefused() {
    // The apostrophe in the folder name is what the program must refuse.
    const QString program = m_home.path() + "/it's/vexbase";
    QDir().mkpath(QFileInfo(program).path());
    QVERIFY(QFile::copy(VEXBASE_BINARY, program));
    standInSystemctl(0);
    const Run installed = run({"--install-timer"}, program);
    QCOMPARE(installed.exitCode, 1);
    QVERIFY2(installed.err.contains("systemd не запускает программу по пути '" + program + "'"), qPrintable(installed.err));
    QVERIFY(!QFile::exists(units() + "vexbase-update.service"));
    // The refusal comes before any systemctl call.
    QVERIFY(!QFile::exists(calls()));
  }

  // The shipped units, as an installer puts them: the program as /usr/bin/vexbase, the system's
  // own units beside them.
  void systemdAcceptsTheShippedUnits() {
    // The check runs against a root tree of its own, so the host's /etc does not take part.
    const QString root = m_home.path() + "/root";
    const QString system = root + "/etc/systemd/system/";
    QDir().mkpath(system);
    QDir().mkpath(root + "/usr/lib/systemd");
    // The host's system units are copied in, so the units the shipped ones name can be resolved
    // under --root.
    QCOMPARE(QProcess::execute("cp", {"-r", "/usr/lib/systemd/system", root + "/usr/lib/systemd/"}), 0);
    // An executable script stands at /usr/bin/vexbase, so the shipped ExecStart finds a program.
    writeFile(root + "/usr/bin/vexbase", "#!/bin/sh\n");
    QFile(root + "/usr/bin/vexbase").setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // The shipped units are read from data/systemd, two folders above the fixtures folder.
    const QString shipped = QString(VEXBASE_FIXTURES) + "/../../data/systemd/";
    const QStringList names = {"vexbase-update.service", "vexbase-update.timer", "vexbase-agent.service"};
    for (const QString& name : names) QVERIFY(QFile::copy(shipped + name, system + name));
    const QString complaints = systemdComplaints(QStringList{"--root=" + root} + names, m_home.path());
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
  }
};

} // namespace
} // namespace vex::test

QTEST_GUILESS_MAIN(vex::test::UpdateTimerTest)
#include "update_timer_test.moc"
