/*
 * Drives the main window's tool buttons, tray items and scanner menu through a Harness built over
 * a temporary folder, then checks the files and message boxes they produce. The harness answers
 * every message box the window raises and keeps its text in a messages list, so each test compares
 * that list with the exact wording expected. Buttons and menu items are looked up by object name
 * and clicked or triggered directly, which takes the same path as a user's click.
 */
#include "gui/tool_buttons.h"

#include "gui/tray_agent.h"
#include "platform/drives.h"
#include "support/scratch_dir.h"
#include "window_harness.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include <sys/stat.h>

using namespace vex;
using test::Harness;

class ToolButtonsTest : public QObject {
  Q_OBJECT

private slots:
  void monitorTestWritesTheFile();
  void aReadOnlyProgramFolderRefusesTheTest();
  void nastyButtonRemovesTheNastyBases();
  void countButtonAndTrayItemShowTheCount();
  void trayMenuInItsOrder();
};

// Clicking Button15 writes the sample file into the program folder. The test checks the file's
// size of 68 bytes, the single message naming its full path, and that the button is enabled once
// the click returns.
void ToolButtonsTest::monitorTestWritesTheFile() {
  QTemporaryDir dir;
  Harness h(dir);
  auto* button = h.window->findChild<QPushButton*>("Button15");
  button->click();
  const QString path = QString::fromStdString(h.folders.programDir) + "not_a_virus_eicar.com";
  QCOMPARE(QFileInfo(path).size(), 68);
  QCOMPARE(h.messages, QStringList{"Образец тестовой сигнатуры создан: " + path +
                                   "\r\nЕсли включен антивирусный монитор, должна последовать реакция антивируса."});
  QVERIFY(button->isEnabled());
}

void ToolButtonsTest::aReadOnlyProgramFolderRefusesTheTest() {
  QTemporaryDir dir;
  Harness h(dir);
  test::WithoutPermissionOverride asUser;
  // Mode 0555 keeps read and execute for everyone but write for nobody, so the button cannot
  // create the sample file in the program folder.
  chmod(h.folders.programDir.c_str(), 0555);
  h.window->findChild<QPushButton*>("Button15")->click();
  // Permissions go back to 0755 straight after the click and before any check, because a failing
  // check returns early and QTemporaryDir could not remove a read-only folder.
  chmod(h.folders.programDir.c_str(), 0755);
  QCOMPARE(h.messages, QStringList{"Проверка невозможна: запуск с носителя только для чтения."});
  // A refusal must leave no file behind.
  QVERIFY(!QFile::exists(QString::fromStdString(h.folders.programDir) + "not_a_virus_eicar.com"));
}

void ToolButtonsTest::nastyButtonRemovesTheNastyBases() {
  QTemporaryDir dir;
  Harness h(dir);
  const QString bases = dir.path() + "/bases/";
  QDir().mkpath(bases);
  QFile nasty(bases + "drwnasty.vdb");
  QVERIFY(nasty.open(QIODevice::WriteOnly));
  nasty.close();
  // Both settings are in place before the click: the bases folder comes from locbase, and the
  // nasty option is ticked.
  h.engine->settings.setText("locbase", bases.toStdString());
  h.engine->settings.setChecked("nasty", true);
  h.window->findChild<QPushButton*>("deln")->click();
  QVERIFY(!QFile::exists(bases + "drwnasty.vdb"));
}

void ToolButtonsTest::countButtonAndTrayItemShowTheCount() {
  QTemporaryDir dir;
  Harness h(dir);
  const QString av = dir.path() + "/drweb/";
  QDir().mkpath(av);
  // The spy is attached before any click, so it sees emissions from both rounds. Each wait returns
  // as soon as a new emission arrives, or fails after 10 seconds.
  QSignalSpy counted(&h.window->tools(), &ToolButtons::recordsCounted);
  h.engine->settings.setText("avpath", av.toStdString());
  h.engine->settings.setChecked("zapinet", true);
  h.window->findChild<QPushButton*>("getrec")->click();
  // Counting finishes after the click has returned, so the test waits for the signal instead of
  // checking at once.
  QVERIFY(counted.wait(10000));
  QCOMPARE(h.messages, QStringList{"Не возможно определить кол-во записей в базах."});
  // The log says why: there is no scanner to count with.
  QTRY_VERIFY(h.window->findChild<QTextBrowser*>("logwindow")->toPlainText().contains(
      "Подсчет записей в базах недоступен: не найден консольный сканер " + av + "drwebwcl.exe."));

  QFile scanner(av + "drwebwcl.exe");
  QVERIFY(scanner.open(QIODevice::WriteOnly));
  // The script ignores every argument except one of the form /RP+path. For that one it strips the
  // /RP+ prefix and writes the "Total virus records: 4242" line into the named file; for example,
  // /RP+/tmp/r writes to /tmp/r.
  scanner.write("#!/bin/sh\nfor arg; do case \"$arg\" in /RP+*) echo 'Total virus records: 4242' > \"${arg#/RP+}\";; esac; done\n");
  scanner.close();
  // Owner execute permission is what lets the file run as a program.
  scanner.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The failure message from the first round is cleared so the next comparison sees only the new
  // message.
  h.messages.clear();
  // The tray's count item must lead to the same counting as the getrec button.
  h.window->findChild<QAction*>("N21")->trigger();
  QVERIFY(counted.wait(10000));
  // The number shown is the one the script wrote into its report file.
  QCOMPARE(h.messages, QStringList{"Кол-во записей в вирусных базах: 4242"});
  QVERIFY(h.window->findChild<QPushButton*>("getrec")->isEnabled());
}

void ToolButtonsTest::trayMenuInItsOrder() {
  QTemporaryDir dir;
  Harness h(dir);
  QStringList names;
  // Separators are recorded as "-", so the comparison checks both the item order and where the
  // groups break.
  for (QAction* action : h.window->tray().menu()->actions())
    names << (action->isSeparator() ? QString("-") : action->objectName());
  // The agent's own show item N8 comes first and its exit item N10 comes last; the window places
  // its tool items in between.
  QCOMPARE(names, (QStringList{"N8", "-", "N16", "-", "N11", "N12", "N13", "N22", "-", "N39", "-", "N20", "N21", "-", "N17", "-", "N41",
                               "-", "N10"}));
  // The scanner submenu must hold exactly 13 entries.
  QCOMPARE(h.window->tools().scannerMenu()->actions().size(), 13);
  std::string opened;
  // The opener is replaced, so triggering N17 records the address instead of opening anything.
  h.window->setHomePageOpener([&opened](const std::string& url) { opened = url; });
  for (QAction* action : h.window->tray().menu()->actions())
    if (action->objectName() == "N17") action->trigger();
  QCOMPARE(opened, std::string("http://www.vexbase.ru/"));

  // Without removable media the removable item refuses.
  if (platform::drivesOfKind(platform::DriveKind::Removable).empty()) {
    // The item is looked up under the scanner submenu, whose children findChild searches, not
    // under the tray menu.
    h.window->tools().scannerMenu()->findChild<QAction*>("N34")->trigger();
    QCOMPARE(h.messages, QStringList{"Съемные диски не найдены. Запуск отменен."});
  }
}

QTEST_MAIN(ToolButtonsTest)
#include "tool_buttons_test.moc"
