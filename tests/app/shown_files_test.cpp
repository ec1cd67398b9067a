// -? and -log show a text file to the user: in a terminal editor the program waits for when
// started from a terminal, else in the chosen editor or the desktop's opener; when nothing
// can show it, the user is told why instead of the program ending silently.

#include "process_test_support.h"

#include <QTemporaryDir>

namespace vex::test {
namespace {

class ShownFilesTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir m_home;
  QString tools() const { return m_home.path() + "/tools"; }

  // A viewer that takes its time and then notes the file it was given, so a run that did not
  // wait for it ends before the note exists.
  QString writeSlowViewer(const QString& name) {
    const QString path = tools() + "/" + name;
    writeFile(path, "#!/bin/sh\n/bin/sleep 1\nprintf '%s' \"$1\" > \"$0.shown\"\n");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  QProcessEnvironment user(const QString& path) const {
    QProcessEnvironment env = userWithoutDisplay(m_home.path());
    env.remove("VISUAL");
    env.remove("EDITOR");
    env.insert("PATH", path);
    return env;
  }

  QString log() const { return m_home.path() + "/config/vexbase/vexbase.log"; }

private slots:
  void init() {
    QDir(tools()).removeRecursively();
    QDir().mkpath(tools());
  }

  void withNothingToShowItTheUserIsTold_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("file");
    QTest::newRow("-?") << "-?" << QFileInfo(VEXBASE_BINARY).absolutePath() + "/readme.txt";
    QTest::newRow("-log") << "-log" << log();
  }
  void withNothingToShowItTheUserIsTold() {
    QFETCH(QString, argument);
    QFETCH(QString, file);
    QProcess program;
    program.setProcessEnvironment(user(tools()));
    program.start(VEXBASE_BINARY, {argument});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 1);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(said.contains("Не удалось открыть файл \"" + file + "\""), qPrintable(said));
    QVERIFY2(said.contains("xdg-open") && said.contains("$VISUAL и $EDITOR не заданы"), qPrintable(said));
  }

  // From a terminal the editor runs in it, and the program ends after the user has closed it.
  void fromATerminalTheEditorIsWaitedFor() {
    const QString editor = writeSlowViewer("sensible-editor");
    QProcess terminal;
    terminal.setProcessEnvironment(user(tools() + ":/usr/bin:/bin"));
    terminal.start("script", {"-qec", QString(VEXBASE_BINARY) + " -log", "/dev/null"});
    QVERIFY(terminal.waitForFinished(30000));
    QCOMPARE(terminal.exitCode(), 0);
    QCOMPARE(readFile(editor + ".shown"), log().toUtf8());
  }

  // Away from a terminal the chosen editor is started and not waited for.
  void theChosenEditorOpensTheFile() {
    const QString editor = writeSlowViewer("my editor");
    QProcessEnvironment env = user(tools() + ":/usr/bin:/bin");
    env.insert("EDITOR", "\"" + editor + "\"");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(VEXBASE_BINARY, {"-log"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(editor + ".shown"), log().toUtf8(), 10000);
  }
};

} // namespace
} // namespace vex::test

QTEST_GUILESS_MAIN(vex::test::ShownFilesTest)
#include "shown_files_test.moc"
