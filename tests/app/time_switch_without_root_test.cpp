#include "unattended_home.h"

#include "timesync/scripted_time_server.h"
#include "timesync/standin_timedated.h"

#include <sys/stat.h>

// "-time" as a user without the right to set the clock runs it: the program leaves the clock to
// a time service of the system unless told to insist, and otherwise asks systemd-timedated over
// D-Bus. The system here is a stand-in timedatectl and a stand-in timedated on a bus of the
// test's own; the program runs without CAP_SYS_TIME (startProgram), so no clock is ever set.
class TimeSwitchWithoutRootTest : public QObject {
  Q_OBJECT

private slots:
  void timeSwitchDefersOrGoesThroughTimedated_data();
  void timeSwitchDefersOrGoesThroughTimedated();
};

namespace {

using vex::test::UnattendedHome;

constexpr double ServerAheadSeconds = 30;
constexpr const char* NtpOn = "NTP=yes\nNTPSynchronized=yes\n";
constexpr const char* NtpOff = "NTP=no\nNTPSynchronized=no\n";

// A timedatectl first on PATH that prints `output` for the program's question.
void standInTimedatectl(UnattendedHome& home, const QByteArray& output) {
  const QString bin = home.path() + "/bin";
  QDir().mkpath(bin);
  vex::test::writeFile(bin + "/timedatectl", "#!/bin/sh\nprintf '%s' '" + output + "'\n");
  ::chmod((bin + "/timedatectl").toLocal8Bit().constData(), 0755);
  home.environment().insert("PATH", bin + ":/usr/bin:/bin");
}

} // namespace

void TimeSwitchWithoutRootTest::timeSwitchDefersOrGoesThroughTimedated_data() {
  QTest::addColumn<QByteArray>("timedatectl");
  QTest::addColumn<bool>("insist");
  QTest::addColumn<QString>("refusal");
  QTest::addColumn<int>("code");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<QString>("said");
  const struct {
    const char* name;
    const char* timedatectl;
    bool insist;
    const char* refusal;
    int code;
    bool asked; // whether timedated was asked to set the clock
    const char* said;
  } cases[] = {
      {"NTP on: left to it", NtpOn, false, "", 0, false,
       "Часы компьютера ведет служба времени системы: systemd (timedatectl: NTP=yes, NTPSynchronized=yes). "
       "Программа их не меняет;"},
      {"NTP off: set through timedated", NtpOff, false, "", 0, true,
       "Успешно синхронизировано время с сервера 127.0.0.1."},
      {"NTP on, the user insists", NtpOn, true, "", 0, true, "Успешно синхронизировано время с сервера 127.0.0.1."},
      {"NTP on, the user insists, timedated refuses", NtpOn, true,
       "org.freedesktop.timedate1.AutomaticTimeSyncEnabled:Automatic time synchronization is enabled", 1, true,
       "Описание ошибки: нет права менять системное время напрямую (нужны права root или CAP_SYS_TIME); "
       "systemd-timedated не установил время "},
      {"NTP off, polkit refuses", NtpOff, false,
       "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired:Interactive authentication required.", 1, true,
       "polkit требует подтвердить смену времени паролем, а при запуске без окна спросить некого"},
  };
  for (const auto& c : cases)
    QTest::newRow(c.name) << QByteArray(c.timedatectl) << c.insist << QString(c.refusal) << c.code << c.asked
                          << QString(c.said);
}

void TimeSwitchWithoutRootTest::timeSwitchDefersOrGoesThroughTimedated() {
  QFETCH(QByteArray, timedatectl);
  QFETCH(bool, insist);
  QFETCH(QString, refusal);
  QFETCH(int, code);
  QFETCH(bool, asked);
  QFETCH(QString, said);
  const vex::test::ScriptedTimeServer server(
      [](const auto&) { return vex::test::serverReply({.offsetSeconds = ServerAheadSeconds}); }, 123);
  const vex::test::StandInTimedated timedated(refusal.toStdString());
  UnattendedHome home;
  standInTimedatectl(home, timedatectl);
  home.environment().insert("DBUS_SYSTEM_BUS_ADDRESS", QString::fromStdString(timedated.address()));
  home.writeSettings(QByteArray("timeserver=127.0.0.1\n") + (insist ? "forcesystime=1\n" : ""));

  QProcess program;
  home.start(program, {"-time"});
  QVERIFY2(program.waitForFinished(30000), "the run ends by itself");
  const QString output = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
  QVERIFY2(program.exitCode() == code, qPrintable(output));
  QVERIFY2(output.contains(said), qPrintable(output));

  const auto calls = timedated.calls();
  QCOMPARE(calls.size(), asked ? std::size_t{1} : std::size_t{0});
  if (!asked) return;
  // The server's time as an absolute value, with no one to ask for a password.
  const double wanted = (vex::test::wallClockNow() + ServerAheadSeconds) * 1e6;
  QVERIFY2(std::abs(static_cast<double>(calls.front().usecUtc) - wanted) < 5e6, qPrintable(output));
  QVERIFY(!calls.front().relative);
  QVERIFY(!calls.front().interactive);
}

QTEST_GUILESS_MAIN(TimeSwitchWithoutRootTest)
#include "time_switch_without_root_test.moc"
