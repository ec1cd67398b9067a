#include "app/single_instance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program itself, started the way a user starts it, twice.
class SingleInstanceTest : public QObject {
  Q_OBJECT

private slots:
  void secondCopyExitsWithTheMessage();
  void secondClaimInOneFolderAsksTheFirstToShow();
};

namespace {

QProcessEnvironment userEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("XDG_DATA_HOME", home + "/data");
  env.insert("XDG_RUNTIME_DIR", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

} // namespace

void SingleInstanceTest::secondCopyExitsWithTheMessage() {
  QTemporaryDir home;
  QProcess first;
  first.setProcessEnvironment(userEnvironment(home.path()));
  first.start(VEXBASE_BINARY, {});
  QVERIFY(first.waitForStarted());
  // The first copy runs as an agent once its lock is taken.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.path() + "/vexbase/vexbase.lock"), 10000);

  QProcess second;
  second.setProcessEnvironment(userEnvironment(home.path()));
  second.start(VEXBASE_BINARY, {});
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitCode(), 3); // cron tells "already running" from a failed run
  QVERIFY(QString::fromUtf8(second.readAllStandardError())
              .contains("Vexbase уже запущен. Запуск этой копии не будет произведен."));
  QCOMPARE(first.state(), QProcess::Running);

  // Stopped by the system, the agent exits as from its menu: the settings are saved.
  first.terminate();
  QVERIFY(first.waitForFinished(10000));
  QCOMPARE(first.exitStatus(), QProcess::NormalExit);
  QVERIFY(QFile::exists(home.path() + "/config/vexbase/vexbase.ini"));
}

void SingleInstanceTest::secondClaimInOneFolderAsksTheFirstToShow() {
  QTemporaryDir folder;
  vex::SingleInstance first(folder.path());
  QVERIFY(first.claim());
  QSignalSpy shown(&first, &vex::SingleInstance::showRequested);
  vex::SingleInstance second(folder.path());
  QVERIFY(!second.claim());
  QTRY_COMPARE(shown.count(), 1);
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
