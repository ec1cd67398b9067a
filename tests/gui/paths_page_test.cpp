/*
 * Exercises the paths page: a folder search for antivirus installations, adoption of a find into
 * the folder settings, and the folder choosers behind Button2 and Button1. Finds are stored in the
 * sresults list as a folder, an arrow and a version, and adopting one sets locbase with a trailing
 * slash. Messages the page shows are collected in h.messages and folder choices come from a stub,
 * so no test waits for a user.
 */
#include "gui/paths_page.h"

#include "distribution/pe_image.h"
#include "window_harness.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>

using namespace vex;
using test::Harness;

class PathsPageTest : public QObject {
  Q_OBJECT

private slots:
  void searchFindsInstallationsAndUnlocksThePage();
  void searchWithoutFindsSaysSo();
  void adoptingAFindSetsTheFolders();
  void oneClickAdoptsAFind();
  void basesFolderWithoutBasesAsksFirst();
};

namespace {

// A failed open records a test failure through QVERIFY and returns before writing.
void writeBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Points the search at root, clicks findweb and spins the event loop until searchFinished arrives;
// returns false if it does not come within ten seconds.
bool search(Harness& h, const QString& root) {
  h.engine->settings.setText("where", root.toStdString());
  QSignalSpy done(&h.window->paths(), &PathsPage::searchFinished);
  h.window->findChild<QPushButton*>("findweb")->click();
  return done.wait(10000);
}

QString panel(Harness& h, int index) { return h.window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(index))->text(); }

} // namespace

void PathsPageTest::searchFindsInstallationsAndUnlocksThePage() {
  QTemporaryDir dir;
  Harness h(dir);
  QDir().mkpath(dir.path() + "/disk/drweb");
  // A PE image whose version resource is built from 4 and 44 shows up in the find as version 444.
  writeBytes(dir.path() + "/disk/drweb/drweb32w.exe", test::peImage(test::versionResource({}, std::nullopt, 4, 44)));
  QVERIFY(search(h, dir.path() + "/disk"));
  QCOMPARE(h.engine->settings.items("sresults"),
           std::vector<std::string>{(dir.path() + "/disk/drweb->444").toStdString()});
  QCOMPARE(panel(h, 0), QString("Поиск завершен"));
  QCOMPARE(panel(h, 1), QString("Антивирус найден."));
  // After the search findweb is enabled again and sstop disabled, and a search that finds
  // something shows no message.
  QVERIFY(h.window->findChild<QPushButton*>("findweb")->isEnabled());
  QVERIFY(!h.window->findChild<QPushButton*>("sstop")->isEnabled());
  QVERIFY(h.messages.isEmpty());
}

void PathsPageTest::searchWithoutFindsSaysSo() {
  QTemporaryDir dir;
  Harness h(dir);
  QDir().mkpath(dir.path() + "/empty");
  QVERIFY(search(h, dir.path() + "/empty"));
  QCOMPARE(panel(h, 1), QString("Антивирус не найден."));
  QCOMPARE(h.messages, QStringList{"Антивирус DrWeb не найден на диске."});
}

void PathsPageTest::adoptingAFindSetsTheFolders() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  const std::string scanner = (dir.path() + "/drweb").toStdString();
  const std::string engineOnly = (dir.path() + "/other").toStdString();
  std::filesystem::create_directories(scanner);
  std::filesystem::create_directories(engineOnly);
  // Only the first folder holds drweb386.exe; the second stays empty, which is what makes adopting
  // it warn.
  writeBytes(QString::fromStdString(scanner + "/drweb386.exe"), "scanner");
  s.setText("_ver", "433");
  s.setItems("sresults", {scanner + "->432", engineOnly + "->444"});

  s.setItemIndex("sresults", 0);
  h.window->paths().adoptSelected();
  QCOMPARE(s.text("locbase"), scanner + "/");
  QCOMPARE(s.text("run"), scanner + "/drweb32w.exe");
  // _ver is 433 and this find is 432, yet adopting it asks nothing and points run at drweb32w.exe
  // inside the found folder.
  QVERIFY2(h.messages.isEmpty(), "a scanner's folder and version 432 ask nothing");

  s.setItemIndex("sresults", 1);
  h.window->paths().adoptSelected();
  // The empty folder brings the not-an-antivirus warning first, then the question about moving
  // from version 433 to 444; _ver becoming 444 shows that question was answered yes.
  QCOMPARE(h.messages.size(), 2);
  QVERIFY(h.messages[0].startsWith("По указанному пути, судя по всему, находится не антивирус"));
  QCOMPARE(h.messages[1], QString("Изменить настойки на версию '444' вместо версии '433'?"));
  QCOMPARE(s.text("locbase"), engineOnly + "/");
  QCOMPARE(s.text("_ver"), std::string("444"));
}

// One click of the mouse on a find adopts it: choosing the line must not rebuild the list
// under the click.
void PathsPageTest::oneClickAdoptsAFind() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  const std::string first = (dir.path() + "/one").toStdString();
  const std::string second = (dir.path() + "/two").toStdString();
  for (const std::string& folder : {first, second}) {
    std::filesystem::create_directories(folder);
    writeBytes(QString::fromStdString(folder + "/drweb32w.exe"), "scanner");
  }
  s.setText("_ver", "433");
  s.setItems("sresults", {first + "->433", second + "->433"});
  // Page 2 is brought up and the window exposed so the list rows have real rectangles to click on.
  h.window->jumpToPage(2);
  h.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  auto* results = h.window->findChild<QListWidget*>("sresults");
  // Row 1 is clicked before row 0, so each click has to change the selection and adopt the new
  // find in that single click.
  for (int row : {1, 0}) {
    const QRect at = results->visualItemRect(results->item(row));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, at.center());
    QCOMPARE(s.itemIndex("sresults"), row);
    QCOMPARE(s.text("locbase"), (row == 1 ? second : first) + "/");
  }
  // Both finds hold drweb32w.exe and match _ver 433, so neither adoption asks anything.
  QVERIFY(h.messages.isEmpty());
}

void PathsPageTest::basesFolderWithoutBasesAsksFirst() {
  QTemporaryDir dir;
  Harness h(dir);
  const std::string bases = (dir.path() + "/bases").toStdString();
  // The stub chooser returns a folder that does not exist yet and holds no bases.
  h.window->setFolderChooser([&](const std::string&, const std::string&) { return bases; });
  h.window->findChild<QPushButton*>("Button2")->click();
  QCOMPARE(h.messages, QStringList{"Скорее всего, каталог баз антивируса указан не верно. Вы уверены?"});
  QCOMPARE(h.engine->settings.text("locbase"), bases + "/");
  QVERIFY2(std::filesystem::is_directory(bases), "the folder is made and proved writable");

  // The LAN server folder takes the choice as it is; a cancelled choice changes nothing.
  h.window->findChild<QPushButton*>("Button1")->click();
  QCOMPARE(h.engine->settings.text("netbase"), bases + "/");
  h.window->setFolderChooser([](const std::string&, const std::string&) { return std::string(); });
  h.window->findChild<QPushButton*>("Button1")->click();
  QCOMPARE(h.engine->settings.text("netbase"), bases + "/");
}

QTEST_MAIN(PathsPageTest)
#include "paths_page_test.moc"
