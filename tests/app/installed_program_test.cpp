#include "unattended_home.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program as "cmake --install" leaves it in a prefix of its own (one with a blank and
// Cyrillic in its name): every file in its place, and the installed program finding its data
// and its window's library there, not in the build folder.
class InstalledProgramTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void everyFileIsInItsPlace_data();
  void everyFileIsInItsPlace();
  void theBinFolderHoldsTheProgramAlone();
  void unitsNameTheInstalledProgram();
  void unattendedUpdateUsesTheInstalledData();
  void theInstalledWindowLibraryLoads();

private:
  QString installed(const QString& path) const { return m_prefix + "/" + path; }
  // An update from a mirror on loopback that also writes a self-extracting archive of the
  // bases with the default module.
  void prepareUpdate(vex::test::UnattendedHome& home) const;

  QTemporaryDir m_root;
  QString m_prefix;
};

namespace {

using vex::test::readFile;
using vex::test::UnattendedHome;

} // namespace

void InstalledProgramTest::initTestCase() {
  m_prefix = m_root.path() + "/приставка с пробелом";
  QProcess install;
  install.start(VEXBASE_CMAKE, {"--install", VEXBASE_BUILD_DIR, "--prefix", m_prefix});
  QVERIFY(install.waitForFinished(120000));
  QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void InstalledProgramTest::everyFileIsInItsPlace_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("executable");
  const std::pair<const char*, bool> files[] = {
      {"bin/vexbase", true},
      {"lib/vexbase/vexbase-window.so", false},
      {"lib/vexbase/data/zip_gui32.dsfx", true},
      {"lib/vexbase/data/zip_dos_junior.dsfx", true},
      {"share/vexbase/data/zip_gui32.dsfx", true}, // the settings name the modules by the data folder
      {"share/vexbase/rlat.tab", false},
      {"share/vexbase/readme.txt", false},
      {"share/vexbase/demo-mirror/drweb32.lst", false},
      {"share/applications/vexbase.desktop", false},
      {"share/icons/hicolor/scalable/apps/vexbase.svg", false},
      {"share/icons/hicolor/48x48/apps/vexbase.png", false},
      {"share/man/man1/vexbase.1", false},
      {"lib/systemd/system/vexbase-agent.service", false},
      {"lib/systemd/user/vexbase-update.service", false},
      {"lib/systemd/user/vexbase-update.timer", false},
  };
  for (const auto& [path, executable] : files) QTest::newRow(path) << QString(path) << executable;
}

void InstalledProgramTest::everyFileIsInItsPlace() {
  QFETCH(QString, path);
  QFETCH(bool, executable);
  const QFileInfo file(installed(path));
  QVERIFY2(file.isFile(), qPrintable(file.filePath()));
  QVERIFY(file.size() > 0);
  if (executable) QVERIFY(file.isExecutable());
}

void InstalledProgramTest::theBinFolderHoldsTheProgramAlone() {
  QCOMPARE(QDir(installed("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{"vexbase"});
}

void InstalledProgramTest::unitsNameTheInstalledProgram() {
  const QByteArray program = "\"" + installed("bin/vexbase").toUtf8() + "\""; // quoted: the prefix has a blank
  for (const char* unit : {"lib/systemd/system/vexbase-agent.service", "lib/systemd/user/vexbase-update.service"}) {
    const QByteArray text = readFile(installed(unit));
    QVERIFY2(text.contains("ExecStart=" + program + " --headless"), text.constData());
    QVERIFY(!text.contains("/usr/bin/vexbase"));
  }
}

void InstalledProgramTest::prepareUpdate(UnattendedHome& home) const {
  home.publish("drw50001.vdb", "fresh bases");
  home.serveMirror();
  home.writeSettings("makezipcopy=1\nzipsfx=1\nzipfilename=" + home.path().toUtf8() + "/bases.exe\n");
}

void InstalledProgramTest::unattendedUpdateUsesTheInstalledData() {
  UnattendedHome home;
  prepareUpdate(home);
  QProcess program;
  home.start(program, {"-autohttp"}, installed("bin/vexbase"));
  QVERIFY(program.waitForFinished(30000));
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  QVERIFY2(program.exitCode() == 0, qPrintable(output));
  QCOMPARE(readFile(home.bases() + "drw50001.vdb"), QByteArray("fresh bases"));
  // The archive starts with the installed module: the program found it among its data.
  const QString module = installed("share/vexbase/data/zip_gui32.dsfx");
  QVERIFY2(output.contains("Zip-архив создан"), qPrintable(output));
  QVERIFY(readFile(home.path() + "/bases.exe").startsWith(readFile(module)));
  QVERIFY(readFile(home.ini()).contains("zipsfxmod=" + module.toUtf8()));
}

void InstalledProgramTest::theInstalledWindowLibraryLoads() {
  UnattendedHome home;
  prepareUpdate(home);
  home.environment().insert("DISPLAY", ":vexbase-test");
  home.environment().insert("QT_QPA_PLATFORM", "offscreen");
  QProcess program;
  home.start(program, {"-autohttp"}, installed("bin/vexbase"));
  QVERIFY(program.waitForFinished(30000));
  const QString errors = QString::fromUtf8(program.readAllStandardError());
  QVERIFY2(!errors.contains("Не удалось загрузить оконную часть программы"), qPrintable(errors));
  QVERIFY2(program.exitCode() == 0, qPrintable(errors));
  QCOMPARE(readFile(home.bases() + "drw50001.vdb"), QByteArray("fresh bases"));
}

QTEST_MAIN(InstalledProgramTest)
#include "installed_program_test.moc"
