// Rolling one set of settings out to many computers, and watching them: --export writes what
// the program page's save button writes, --import stores what its load button and the exit
// store, both without a display; --status tells a monitoring system the state as JSON.

#include "process_test_support.h"
#include "support/loopback_servers.h"

#include "app/engine.h"
#include "app/headless_ui_port.h"
#include "app/last_update.h"
#include "app/stored_settings.h"
#include "settings/exit_save.h"
#include "settings/export_file.h"
#include "settings/settings_file.h"
#include "platform/system_info.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sstream>
#include <sys/stat.h>
#include <utime.h>

namespace vex::test {
namespace {

// Searched for in every output stream and in the status JSON; it may appear only in the exported
// file.
constexpr const char* Password = "s3cret-пароль";

// A user's home with its settings file.
class Home {
public:
  // Each Home owns a fresh temporary directory; its settings file always starts with a [main]
  // section and an empty proxy line before the given keys.
  explicit Home(const QByteArray& settings) {
    writeFile(folder() + "vexbase.ini", "[main]\nproxy=\n" + settings);
  }
  QString path() const { return m_dir.path(); }
  // Ends in '/', so file names are appended directly.
  QString folder() const { return path() + "/config/vexbase/"; }

  // Outcome of one child run of the program with its exit code and both output streams.
  struct Run {
    int exitCode;
    QString out;
    QString err;
  };
  Run run(const QStringList& arguments) const {
    QProcess program;
    program.setProcessEnvironment(userWithoutDisplay(path()));
    startProgram(program, arguments);
    // A run still going after 30 seconds is reported as exit code -1 with both outputs empty.
    if (!program.waitForFinished(30000)) return {-1, {}, {}};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
  }

  // The engine of this home as the window's start-up leaves it, in this process.
  struct Loaded {
    // Members are initialised in declaration order, and each is used by the next: the buffer must
    // exist before the port writes to it, and the port before the engine is built on it. Both of
    // the port's streams go into this one buffer.
    std::ostringstream said;
    HeadlessUiPort port{said, said};
    Engine engine;
    // Engine folders: the binary's folder, the home's settings folder and a registry subfolder
    // under it, plus the user name; the last two fields stay empty.
    explicit Loaded(const Home& home)
        : engine(port, true,
                 {QFileInfo(VEXBASE_BINARY).absolutePath().toStdString() + "/", home.folder().toStdString(),
                  home.folder().toStdString() + "registry/", platform::userName(), {}, {}}) {
      // Loads the settings file, then applies the later-stage settings from the same ini and
      // context, as the window's start-up does.
      StoredSettings stored = loadStoredSettings(engine, {});
      LoadLateSettings(stored.ini, engine.settings, stored.context);
    }
  };

private:
  // Removed with all its contents when the Home is destroyed.
  QTemporaryDir m_dir;
};

int modeOf(const QString& path) {
  struct stat info {};
  // Only the rwx bits (mask 0777), so 0600 compares directly; -1 when stat fails, for example when
  // the file was never written.
  return ::stat(path.toUtf8().constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

class SettingsRollOutTest : public QObject {
  Q_OBJECT

private:
  // One scratch folder for the whole test object, so slots and data rows share paths and must
  // remove stale files themselves.
  QTemporaryDir m_files;

  // Office settings: a bases folder, the password, the catalog HTTP server on port 17777, and a
  // schedule with two times. The tests read back 17777 and the enabled flags.
  static QByteArray officeSettings(const QString& bases) {
    return "localpath=" + bases.toUtf8() + "\nhttppassword=" + Password +
           "\nuselocalhttpserver=1\nlocalhttpport=17777\nuseshed=1\nshedlist=\"03:15\",\"12:00\"\n";
  }

private slots:
  // Compares each command-line operation with the in-process calls the window makes. The export
  // bytes must match those of exportSettings, and the ini after --import must match the one
  // written by importSettings followed by saveSettingsAtExit.
  void theProgramExportsAndImportsAsTheWindowDoes() {
    // The bases folder name has Cyrillic letters, so non-ASCII paths go through export and import.
    const Home office(officeSettings(m_files.path() + "/базы"));
    // Two identical homes: desk is changed by --import and deskByWindow by the in-process path, so
    // their resulting files can be compared.
    const Home desk("localpath=" + m_files.path().toUtf8() + "/desk\nlocalhttpport=16000\n");
    const Home deskByWindow("localpath=" + m_files.path().toUtf8() + "/desk\nlocalhttpport=16000\n");

    // The extension is forced, as the save dialog forces it.
    const QString exported = m_files.path() + "/office.vexbasecfg";
    // Given without an extension; the expected message names the path with .vexbasecfg appended.
    const Home::Run exporting = office.run({"--export", m_files.path() + "/office"});
    QCOMPARE(exporting.exitCode, 0);
    QVERIFY2(exporting.out.contains("Настройки сохранены в файл '" + exported + "'"), qPrintable(exporting.out));
    const QString byWindow = m_files.path() + "/by-window.vexbasecfg";
    // The temporary Loaded is built from the same office home, so both exports start from the same
    // settings.
    QVERIFY(exportSettings(Home::Loaded(office).engine.settings, byWindow.toStdString()));
    QCOMPARE(readFile(exported), readFile(byWindow));
    // The password stays as the window's export keeps it: in a file only its owner reads.
    QVERIFY(readFile(exported).contains(Password));
    QCOMPARE(modeOf(exported), 0600);

    const Home::Run importing = desk.run({"--import", exported});
    QCOMPARE(importing.exitCode, 0);
    // The message names both the import file and the desk's settings file.
    QVERIFY2(importing.out.contains("Настройки из файла '" + exported + "' записаны в '" + desk.folder() + "vexbase.ini'"),
             qPrintable(importing.out));
    {
      Home::Loaded window(deskByWindow);
      // The window's path: import into a loaded engine, then let the exit save write the settings
      // file.
      const ImportResult result = importSettings(window.engine.settings, exported.toStdString());
      QVERIFY(result.completed);
      saveSettingsAtExit(window.engine.settings, window.engine.settingsFolder);
    }
    const QByteArray imported = readFile(desk.folder() + "vexbase.ini");
    // Each home has its own temporary path, which appears inside the files (e.g. in localpath).
    // Replacing it with HOME lets the two files be compared exactly.
    QCOMPARE(QString::fromUtf8(imported).replace(desk.path(), "HOME"),
             QString::fromUtf8(readFile(deskByWindow.folder() + "vexbase.ini")).replace(deskByWindow.path(), "HOME"));
    // The office's port has replaced the desk's 16000.
    QVERIFY(imported.contains("localhttpport=17777"));
    // The password may reach the exported file, but never any stream of either run.
    for (const QString& said : {exporting.out, exporting.err, importing.out, importing.err})
      QVERIFY2(!said.contains(Password), qPrintable(said));
  }

  // A file that is not there, not readable, not an export or stops half-way changes nothing.
  void aBadFileFailsAndChangesNothing_data() {
    QTest::addColumn<QByteArray>("content"); // "-": no file
    QTest::addColumn<QString>("said");       // "%1": the file
    // Every row must exit 1 and leave the desk's settings file byte-identical.
    QTest::newRow("missing") << QByteArray("-") << "Файл настроек '%1' не найден.";
    // A [text] section with no key the program knows is not taken as an export.
    QTest::newRow("not an export") << QByteArray("[text]\nnosuchcontrol=1\n")
                                   << "В файле '%1' нет настроек программы";
    // An invalid boolean comes after a valid key. The message says nothing was loaded, and the
    // earlier locbase must not reach the settings file either.
    QTest::newRow("not a boolean") << QByteArray("[text]\nlocbase=/elsewhere\n[checked]\nplan=maybe\n")
                                   << "Настройки не загружены: 'maybe' не является логическим значением (параметр "
                                      "\"plan\" раздела \"checked\" в файле '%1')";
  }
  void aBadFileFailsAndChangesNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    const Home desk("localpath=/desk\n");
    // Read after Home has written the file, so the comparison covers only what the import did.
    const QByteArray before = readFile(desk.folder() + "vexbase.ini");
    const QString file = m_files.path() + "/bad file.vexbasecfg";
    // The scratch folder is shared by all rows, so a file left by an earlier row is removed first;
    // for "missing" this guarantees that no file is there.
    QFile::remove(file);
    if (content != "-") writeFile(file, content);
    const Home::Run importing = desk.run({"--import", file});
    QCOMPARE(importing.exitCode, 1);
    // The file path, which contains a space, is substituted into the expected message.
    QVERIFY2(importing.err.contains(said.arg(file)), qPrintable(importing.err));
    QCOMPARE(readFile(desk.folder() + "vexbase.ini"), before);
  }

  void anExportThatCannotBeWrittenFails() {
    const Home office("localpath=/office\n");
    // The parent folder does not exist, so the write fails and the run must exit 1 with the error
    // on standard error.
    const QString file = m_files.path() + "/no such folder/office.vexbasecfg";
    const Home::Run exporting = office.run({"--export", file});
    QCOMPARE(exporting.exitCode, 1);
    QVERIFY2(exporting.err.contains("Ошибка при записи файла настроек '" + file + "'"), qPrintable(exporting.err));
  }

  // Status run against a prepared home: bases files in mixed case, a fixed modification time on
  // one of them, a recorded last update, and a log with record counts.
  void theStatusIsOneJsonObject() {
    // The folder name has Cyrillic letters, a double quote and a backslash, all of which the JSON
    // output must escape.
    const QString bases = m_files.path() + "/базы \"A\\B\"";
    const Home office(officeSettings(bases));
    // Of these four files count must be 3, so the upper-case .VDB counts and readme.txt does not.
    for (const char* name : {"drw50000.vdb", "drwtoday.vdb", "DRWNASTY.VDB", "readme.txt"})
      writeFile(bases + "/" + name, "base");
    const utimbuf stamp{1767323045, 1767323045}; // 2026-01-02T03:04:05Z
    // bases_time is expected to equal this modification time, written as UTC ISO text ending in Z.
    QCOMPARE(::utime((bases + "/drwtoday.vdb").toUtf8().constData(), &stamp), 0);
    // finished is stored as seconds and read back as UTC ISO text; the false flag is read back as
    // result "failure".
    recordLastUpdate(office.folder().toStdString(), {1767330000, false, "internet"});
    // Of the two count lines, the later one, 1234, is expected; the final line without a number
    // does not override it.
    writeFile(office.folder() + "vexbase.log",
              "Кол-во записей в базах равно 1200.\nКол-во записей в базах равно 1234.\nИнформация о базах не доступна.\n");

    QProcess program;
    program.setProcessEnvironment(userWithoutDisplay(office.path()));
    startProgram(program, {"--status"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray json = program.readAllStandardOutput();

    QProcess tool;
    // A second, independent parser must accept the output; on failure both the JSON and the tool's
    // error are shown.
    tool.start("python3", {"-m", "json.tool"});
    tool.write(json);
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    QVERIFY2(tool.exitCode() == 0, (json + tool.readAllStandardError()).constData());

    const QJsonObject status = QJsonDocument::fromJson(json).object();
    QCOMPARE(status["version"].toString(), QString("Vexbase 6 Final"));
    QCOMPARE(status["build"].toString(), QString("30.11.2006, 23:07:07"));
    QCOMPARE(status["settings_file"].toString(), office.folder() + "vexbase.ini");
    const QJsonObject last = status["last_update"].toObject();
    QCOMPARE(last["bases_time"].toString(), QString("2026-01-02T03:04:05Z"));
    QCOMPARE(last["finished"].toString(), QString("2026-01-02T05:00:00Z"));
    QCOMPARE(last["result"].toString(), QString("failure"));
    QCOMPARE(last["source"].toString(), QString("internet"));
    const QJsonObject basesInfo = status["bases"].toObject();
    QCOMPARE(basesInfo["folder"].toString(), bases);
    QCOMPARE(basesInfo["count"].toInt(), 3);
    QCOMPARE(basesInfo["total_records"].toInt(), 1234);
    const QJsonObject server = status["catalog_server"].toObject();
    QCOMPARE(server["enabled"].toBool(), true);
    QCOMPARE(server["port"].toInt(), 17777);
    QCOMPARE(status["scheduler_enabled"].toBool(), true);
    // No settings problem is reported as JSON null, not as an empty string.
    QVERIFY(status["settings_error"].isNull());
    // The password in the settings must not reach the status.
    QVERIFY(!json.contains(Password));
  }

  // A real run notes how it ended, and the status tells it.
  void theStatusTellsHowTheLastRunEnded() {
    // The update URL points at a loopback port with nothing serving it, so -autohttp fails with
    // exit code 1.
    const Home office("localpath=" + m_files.path().toUtf8() + "/bases\nhttp_update_url_mod3=http://127.0.0.1:" +
                      QByteArray::number(freeLoopbackPort()) + "/\n");
    // Taken before the run, so finished must fall between this moment and the moment of checking.
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(office.run({"-autohttp"}).exitCode, 1);
    const Home::Run status = office.run({"--status"});
    QCOMPARE(status.exitCode, 0);
    const QJsonObject last = QJsonDocument::fromJson(status.out.toUtf8()).object()["last_update"].toObject();
    QCOMPARE(last["result"].toString(), QString("failure"));
    QCOMPARE(last["source"].toString(), QString("internet"));
    // The ISO text is turned back into seconds for the range check.
    const qint64 finished = QDateTime::fromString(last["finished"].toString(), Qt::ISODate).toSecsSinceEpoch();
    QVERIFY2(finished >= started && finished <= QDateTime::currentSecsSinceEpoch(), qPrintable(status.out));
  }

  // Nothing known yet: the values are null, not made up.
  void aFreshComputerHasNullsForWhatIsNotKnown() {
    // The bases folder does not exist and no update was ever recorded.
    const Home fresh("localpath=/no/such/bases\n");
    const Home::Run status = fresh.run({"--status"});
    QCOMPARE(status.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(status.out.toUtf8()).object();
    // Rejects a reply that is not a JSON object before the individual keys are checked.
    QVERIFY2(!json.isEmpty(), qPrintable(status.out));
    for (const char* key : {"bases_time", "finished", "result", "source"})
      QVERIFY2(json["last_update"].toObject()[key].isNull(), key);
    QVERIFY(json["bases"].toObject()["count"].isNull());
    QVERIFY(json["bases"].toObject()["total_records"].isNull());
    // The server flag is a plain false, not null, when the settings do not enable the server.
    QCOMPARE(json["catalog_server"].toObject()["enabled"].toBool(), false);
  }
};

} // namespace
} // namespace vex::test

QTEST_GUILESS_MAIN(vex::test::SettingsRollOutTest)
#include "settings_roll_out_test.moc"
