#include "app/entry_actions.h"
#include "gui/qt_ui_port.h"
#include "settings/settings_file.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace vex;

class EntryActionsTest : public QObject {
  Q_OBJECT

private slots:
  void resetDeletesOnlyTheChosenSettingsFile_data();
  void resetDeletesOnlyTheChosenSettingsFile();
  void firstRunOffersTransliteration_data();
  void firstRunOffersTransliteration();
  void logSwitchOpensTheFileTheSettingsName();

private:
  struct Setup {
    explicit Setup(const QTemporaryDir& dir) {
      const std::string root = dir.path().toStdString();
      folders = {root + "/program/", root + "/config/", root + "/registry", "tester", {}, {}};
      QDir().mkpath(QString::fromStdString(folders.programDir));
      QDir().mkpath(QString::fromStdString(folders.winDir));
      engine = std::make_unique<Engine>(port, false, folders);
    }
    void answerAll(QMessageBox::StandardButton button) {
      port.setDialogHook([this, button](QDialog* dialog) {
        questions << qobject_cast<QMessageBox*>(dialog)->text();
        dialog->done(button);
      });
    }
    static void write(const std::string& path, const QByteArray& text) {
      QFile file(QString::fromStdString(path));
      file.open(QIODevice::WriteOnly);
      file.write(text);
    }
    Engine::Folders folders;
    QtUiPort port; // declared before the engine that logs through it
    std::unique_ptr<Engine> engine;
    QStringList questions;
  };
};

void EntryActionsTest::resetDeletesOnlyTheChosenSettingsFile_data() {
  QTest::addColumn<bool>("yes");
  QTest::addColumn<bool>("storedLocal");
  QTest::newRow("No changes nothing") << false << false;
  QTest::newRow("Yes, shared folder") << true << false;
  QTest::newRow("Yes, program folder") << true << true;
}

void EntryActionsTest::resetDeletesOnlyTheChosenSettingsFile() {
  QFETCH(bool, yes);
  QFETCH(bool, storedLocal);
  QTemporaryDir dir;
  Setup s(dir);
  s.engine->settingsFolder.storeChoice(storedLocal);
  const std::string shared = s.folders.winDir + SettingsFileName;
  const std::string local = s.folders.programDir + SettingsFileName;
  for (const auto& path : {shared, local, s.folders.winDir + TimeServersFileName}) Setup::write(path, "[main]\n");
  s.answerAll(yes ? QMessageBox::Yes : QMessageBox::No);
  QCOMPARE(resetSettings(*s.engine), yes);
  QCOMPARE(s.questions.size(), 1);
  QCOMPARE(QFile::exists(QString::fromStdString(shared)), !(yes && !storedLocal));
  QCOMPARE(QFile::exists(QString::fromStdString(local)), !(yes && storedLocal));
  QVERIFY(QFile::exists(QString::fromStdString(s.folders.winDir + TimeServersFileName)));
}

void EntryActionsTest::firstRunOffersTransliteration_data() {
  QTest::addColumn<bool>("cyrillic");
  QTest::addColumn<int>("questions");
  QTest::newRow("system shows Cyrillic") << true << 1;
  QTest::newRow("system without Cyrillic") << false << 2;
}

void EntryActionsTest::firstRunOffersTransliteration() {
  QFETCH(bool, cyrillic);
  QFETCH(int, questions);
  QTemporaryDir dir;
  Setup s(dir);
  s.answerAll(QMessageBox::Yes);
  std::vector<std::string> opened;
  Openers openers{[&](const std::string& path) { opened.push_back(path); return true; },
                  [&](const std::string& url) { opened.push_back(url); return true; }};
  firstRunGreeting(*s.engine, openers, cyrillic);
  QCOMPARE(s.questions.size(), questions);
  if (!cyrillic) {
    QVERIFY(s.questions[0].contains("Запустить программу в режиме транслита?"));
    QVERIFY(s.questions[0].contains("Zapustit'' programmu v rejime translita?"));
  }
  QCOMPARE(s.engine->translit.mode(), !cyrillic);
  QCOMPARE(opened.size(), std::size_t(2));
  QCOMPARE(QString::fromStdString(opened[0]), QString::fromStdString(s.folders.programDir + "readme.txt"));
}

void EntryActionsTest::logSwitchOpensTheFileTheSettingsName() {
  QTemporaryDir dir;
  Setup s(dir);
  QCOMPARE(QString::fromStdString(logFileToOpen(*s.engine)), QString::fromStdString(s.folders.winDir + "vexbase.log"));
  Setup::write(s.folders.winDir + SettingsFileName, "[main]\nlogfilepath=/var/log/vexbase.log\n");
  QCOMPARE(QString::fromStdString(logFileToOpen(*s.engine)), QString("/var/log/vexbase.log"));
}

QTEST_MAIN(EntryActionsTest)
#include "entry_actions_test.moc"
