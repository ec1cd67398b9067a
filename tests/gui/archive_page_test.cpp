/*
 * Qt tests of the archive page. Buttons are found by object name and clicked, settings are set
 * directly on the engine, and results are checked through the finished signal, files on disk,
 * shown messages and the settings the page writes. Long work is awaited with a signal spy, and
 * file dialogs are replaced by a chooser function that returns a fixed path.
 */
#include "gui/archive_page.h"

#include "window_harness.h"

#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vex;
using test::Harness;

class ArchivePageTest : public QObject {
  Q_OBJECT

private slots:
  void createButtonMakesTheArchive();
  void theSelfExtractingArchiveUnpacksItself();
  void openSaysWhenThereIsNoArchive();
  void choosersFillTheirEdits();
};

void ArchivePageTest::createButtonMakesTheArchive() {
  QTemporaryDir dir;
  Harness h(dir);
  const QString bases = dir.path() + "/bases/";
  QDir().mkpath(bases);
  QFile base(bases + "drw50001.vdb");
  QVERIFY(base.open(QIODevice::WriteOnly));
  base.write("base");
  base.close();
  Settings& s = h.engine->settings;
  s.setChecked("dozip", true);
  s.setText("locbase", bases.toStdString());
  s.setText("zipfile", (bases + "bases.zip").toStdString());
  QSignalSpy done(&h.window->archive(), &ArchivePage::finished);
  auto* create = h.window->findChild<QPushButton*>("Button7");
  create->click();
  // The button is disabled while the archive is being made, and it is enabled again once finished
  // reports success.
  QVERIFY(!create->isEnabled());
  QVERIFY(done.wait(10000));
  QCOMPARE(done.first().first().toBool(), true);
  QVERIFY(QFile::exists(bases + "bases.zip"));
  QVERIFY(create->isEnabled());
  // The update-in-progress flag must be cleared once archiving ends.
  QVERIFY(!h.engine->state.updateInProgress);
}

// "Создать" with the module the program ships: the program it makes unpacks itself into an
// empty folder, identical files, and zip tools accept it as an archive.
void ArchivePageTest::theSelfExtractingArchiveUnpacksItself() {
  QTemporaryDir dir;
  Harness h(dir);
  const QString bases = dir.path() + "/bases/", module = dir.path() + "/program/data/zip_gui32.dsfx";
  QDir().mkpath(bases);
  QDir().mkpath(dir.path() + "/program/data");
  // VEXBASE_SFX_MODULE names a module file supplied to the test build; it is copied to where
  // winsfx points.
  QVERIFY(QFile::copy(VEXBASE_SFX_MODULE, module));
  // One large file next to small ones gives the program more than trivial content to unpack.
  const QMap<QString, QByteArray> files = {{"drw50001.vdb", QByteArray(300000, 'v')}, {"drwtoday.vdb", "today"},
                                           {"drweb.txt", "what is new"}};
  for (auto it = files.begin(); it != files.end(); ++it) {
    QFile file(bases + it.key());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(it.value());
  }
  Settings& s = h.engine->settings;
  s.setChecked("dozip", true);
  s.setText("locbase", bases.toStdString());
  s.setText("winsfx", module.toStdString());
  s.setText("zipfile", (dir.path() + "/bases.zip").toStdString());
  s.setChecked("zsfx", true);
  QSignalSpy done(&h.window->archive(), &ArchivePage::finished);
  h.window->findChild<QPushButton*>("Button7")->click();
  QVERIFY(done.wait(10000));
  QVERIFY(done.first().first().toBool());

  // The program is made beside the zip file with the same base name: bases.zip gives bases.exe.
  const QString program = dir.path() + "/bases.exe", out = dir.path() + "/unpacked";
  QVERIFY(QDir().mkpath(out));
  // The program takes the target folder as its argument and must exit with 0.
  QCOMPARE(QProcess::execute(program, {out}), 0);
  // QMap keys come out sorted, matching the name order of the folder listing.
  QCOMPARE(QDir(out).entryList(QDir::Files), QStringList(files.keys()));
  for (auto it = files.begin(); it != files.end(); ++it) {
    QFile file(out + "/" + it.key());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), it.value());
  }
  // unzip -tq tests the program as a zip archive, and it must exit with 0.
  QCOMPARE(QProcess::execute("unzip", {"-tq", program}), 0);
}

void ArchivePageTest::openSaysWhenThereIsNoArchive() {
  QTemporaryDir dir;
  Harness h(dir);
  h.engine->settings.setChecked("dozip", true);
  h.engine->settings.setText("zipfile", (dir.path() + "/none.zip").toStdString());
  h.window->findChild<QPushButton*>("Button12")->click();
  // With no archive at the set path, the page shows exactly one message.
  QCOMPARE(h.messages, QStringList{"Архив не найден."});
}

void ArchivePageTest::choosersFillTheirEdits() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  s.setChecked("dozip", true);
  s.setText("locbase", "/srv/bases/");
  QString proposed, filter;
  h.window->setFileChooser([&](const QString&, const QString& start, const QString& f, bool) {
    proposed = start;
    filter = f;
    return QString("/srv/out/archive.zip");
  });
  h.window->findChild<QPushButton*>("Button9")->click();
  // The chooser is offered locbase plus bases.zip as its starting path, with a zip filter.
  QCOMPARE(proposed, QString("/srv/bases/bases.zip"));
  QCOMPARE(filter, QString("*.zip"));
  QCOMPARE(s.text("zipfile"), std::string("/srv/out/archive.zip"));

  s.setChecked("zsfx", true);
  s.setChecked("dosm", true);
  h.window->setFileChooser([](const QString&, const QString&, const QString&, bool) { return QString("/srv/mod/dos"); });
  h.window->findChild<QPushButton*>("Button11")->click();
  // The DOS module chooser appends .dsfx to the returned path before storing it.
  QCOMPARE(s.text("dossfx"), std::string("/srv/mod/dos.dsfx"));
}

QTEST_MAIN(ArchivePageTest)
#include "archive_page_test.moc"
