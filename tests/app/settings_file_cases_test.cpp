/*
 * Runs the program unattended with -auto against six different things standing where its settings
 * file belongs. For each case it checks the exit code, one expected message in standard output,
 * the permission bits and contents of that path afterwards, and whether a .bak copy exists. The
 * data function supplies one row per Found case. The test function builds a home, plants the case
 * (running the program once beforehand for the read-only folder), runs it, then restores
 * permissions so everything can be read back before comparing.
 */
#include "unattended_home.h"

#include <sys/stat.h>

// What an unattended run finds in the place of its settings file, what it says about it, and
// what is on disk afterwards: the user's file is never replaced by defaults, and a save
// that changes it keeps the previous file beside it.
class SettingsFileCasesTest : public QObject {
  Q_OBJECT

private slots:
  void theUsersFileIsNeverLost_data();
  void theUsersFileIsNeverLost();
};

namespace {

using vex::test::readFile;
using vex::test::UnattendedHome;

// Stored as int in the data column and compared back in the test function; each value names one
// situation planted at the settings file's path before the run.
enum Found { Unreadable, Folder, ReadOnlyFile, ReadOnlyFolder, Missing, Valid };

// Permission bits; -1 when there is nothing there.
int modeOf(const QString& path) {
  struct stat info {};
  // Masking with 07777 keeps setuid, setgid and sticky bits along with rwx, so a file at 0600
  // compares equal to 0600. When stat fails, as for a missing path, the result is -1.
  return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

} // namespace

void SettingsFileCasesTest::theUsersFileIsNeverLost_data() {
  QTest::addColumn<int>("found");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("said"); // "%1": the settings folder
  // True when the run must leave the file's bytes and mode untouched; false when the program is
  // expected to have written a full settings file itself with mode 0600.
  QTest::addColumn<bool>("keptAsItWas");
  QTest::addColumn<bool>("backup");
  // Unreadable and Folder exit with code 1: the program goes on with defaults and must not
  // overwrite what it could not read.
  QTest::newRow("unreadable") << static_cast<int>(Unreadable) << 1
                              << "Невозможно прочитать файл настроек \"%1vexbase.ini\": отказано в доступе. Программа "
                                 "работает с настройками по умолчанию, файл не будет перезаписан."
                              << true << false;
  QTest::newRow("a folder") << static_cast<int>(Folder) << 1
                            << "Невозможно прочитать файл настроек \"%1vexbase.ini\": это каталог." << true << false;
  // Read-only cases still exit 0, because the update itself succeeds and only the save fails, as
  // reported in the output.
  QTest::newRow("read-only") << static_cast<int>(ReadOnlyFile) << 0
                             << "Файл настроек \"%1vexbase.ini\" защищен от записи: настройки не сохранены." << true
                             << false;
  // Here the expected message names another file in the settings folder, not vexbase.ini.
  QTest::newRow("in a read-only folder") << static_cast<int>(ReadOnlyFolder) << 0
                                         << "Невозможно записать файл \"%1time-servers.vexbase\": отказано в доступе."
                                         << true << false;
  // With no settings file there are no update paths, so the run fails with code 1. It then writes
  // a fresh file, and there is no .bak since nothing was there to keep.
  QTest::newRow("missing") << static_cast<int>(Missing) << 1 << "Укажите пути для обновления!" << false << false;
  // Only a valid file that the exit rewrites produces a .bak, which holds the user's original
  // bytes.
  QTest::newRow("valid") << static_cast<int>(Valid) << 0 << "Новых файлов: 1." << false << true;
}

void SettingsFileCasesTest::theUsersFileIsNeverLost() {
  QFETCH(int, found);
  QFETCH(int, code);
  QFETCH(QString, said);
  QFETCH(bool, keptAsItWas);
  QFETCH(bool, backup);
  UnattendedHome home;
  // A base file on the LAN server, so -auto has one new file to copy when the settings are read.
  vex::test::writeFile(home.server() + "drw50001.vdb", "base");
  const QString ini = home.ini();
  // These bytes, with a comment line and a non-default key, are the user's file in this test;
  // later comparisons use them to prove the file was not replaced.
  const QByteArray users = home.userSettings("; written by hand\nhttp_update_url_mod3=http://mirror.example/\n");
  if (found == ReadOnlyFolder) {
    // A user who ran the program before: the folder choice is stored.
    QProcess earlier;
    home.start(earlier, {"-auto"});
    QVERIFY(earlier.waitForFinished(30000));
    // The earlier run's backup is removed, so the existence check at the end only sees a .bak made
    // by the run under test.
    QFile::remove(ini + ".bak");
  }
  // Folder puts a directory at the ini path, Missing writes nothing, and every other case writes
  // the user's bytes.
  if (found == Folder)
    QDir().mkpath(ini);
  else if (found != Missing)
    vex::test::writeFile(ini, users);
  // No permission bits at all, so opening the file for reading fails.
  if (found == Unreadable) QFile::setPermissions(ini, {});
  if (found == ReadOnlyFile) QFile::setPermissions(ini, QFile::ReadOwner);
  // Owner read and execute without write: files inside can be read, but none can be created or
  // renamed.
  if (found == ReadOnlyFolder) QFile::setPermissions(home.settingsFolder(), QFile::ReadOwner | QFile::ExeOwner);
  // Taken after the permissions are set, so the kept cases can require that the run changed no
  // bits; for Missing this is -1.
  const int modeBefore = modeOf(ini);

  QProcess program;
  home.start(program, {"-auto"});
  QVERIFY2(program.waitForFinished(30000), "the run ends by itself");
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QVERIFY2(program.exitCode() == code, qPrintable(output));
  // The settings folder ends with a separator, so substituting it for %1 gives the full path of
  // the named file.
  QVERIFY2(output.contains(said.arg(home.settingsFolder())), qPrintable(output));
  if (!keptAsItWas) QCOMPARE(modeOf(ini), 0600);

  if (keptAsItWas) QCOMPARE(modeOf(ini), modeBefore);
  // Write access is restored before any read, since the unreadable file and the locked folder
  // would otherwise make readFile fail.
  QFile::setPermissions(home.settingsFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Skipped for Folder, because that path is a directory.
  if (found != Folder) QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
  if (keptAsItWas) {
    if (found == Folder)
      QVERIFY(QFileInfo(ini).isDir());
    else
      QCOMPARE(readFile(ini), users);
  } else {
    // traymode33= shows that the program wrote its whole set of keys, not just the user's lines.
    QVERIFY(readFile(ini).contains("traymode33="));
  }
  // The user's own value must survive the rewrite.
  if (found == Valid) QVERIFY(readFile(ini).contains("http_update_url_mod3=http://mirror.example/"));
  QCOMPARE(QFile::exists(ini + ".bak"), backup);
  if (backup) {
    // The backup is byte-identical to what the user had and readable only by the owner.
    QCOMPARE(readFile(ini + ".bak"), users);
    QCOMPARE(modeOf(ini + ".bak"), 0600);
  }
}

QTEST_MAIN(SettingsFileCasesTest)
#include "settings_file_cases_test.moc"
