/*
 * Drives the page-profile controls of the main window through the Harness and checks both the
 * settings they fill and what they write to the ini file. Choosing an entry in the intprof combo
 * fills the page fields; Button17 adds a profile under the name the harness types, Button44 saves
 * the current fields into the profile section and Button43 removes the chosen profile after a
 * question. Each test turns forcezip on before touching these controls.
 */
#include "gui/internet_pages.h"

#include "settings/ini_file.h"
#include "settings/page_profiles.h"
#include "window_harness.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace vex;
using test::Harness;

class PageProfilesWindowTest : public QObject {
  Q_OBJECT

private slots:
  void choosingAProfileFillsTheEdits();
  void newSaveAndDelete();
  void savingWithoutAChoiceWarns();
};

void PageProfilesWindowTest::choosingAProfileFillsTheEdits() {
  QTemporaryDir dir;
  Harness h(dir, {}, "[main]\nlocalhttpport=8081\n[main-iupdate]\ndrweb.comintqchar='\n");
  Settings& s = h.engine->settings;
  s.setChecked("forcezip", true);
  auto* profiles = h.window->findChild<QComboBox*>("intprof");
  QVERIFY(profiles);
  // Setting the index alone emits no activated signal, so the lambda emits it by hand as a user's
  // choice would.
  const auto choose = [&](int index) {
    profiles->setCurrentIndex(index);
    emit profiles->activated(index);
  };
  // Entry 2 builds its page from the localhttpport value 8081 that the harness ini supplies.
  choose(2);
  QCOMPARE(s.text("intpage"), std::string("http://localhost:8081/"));
  QCOMPARE(s.text("intshab"), std::string("/"));
  choose(0);
  QCOMPARE(s.text("intpage"), builtInPageProfile("drweb.com", 0).page);
  QCOMPARE(s.text("intkav"), std::string("'"));
}

void PageProfilesWindowTest::newSaveAndDelete() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  s.setChecked("forcezip", true);
  h.typed = "  office  ";
  h.window->findChild<QPushButton*>("Button17")->click();
  // The typed name is trimmed of its spaces, appended last and selected.
  QCOMPARE(s.items("intprof").back(), std::string("office"));
  QCOMPARE(s.itemIndex("intprof"), int(s.items("intprof").size()) - 1);
  QCOMPARE(s.text("intpage"), builtInPageProfile("office", 0).page);
  // The same name again adds nothing.
  h.window->findChild<QPushButton*>("Button17")->click();
  // Four is the three entries the window starts with plus office; the delete below brings the
  // count back to three.
  QCOMPARE(s.items("intprof").size(), std::size_t{4});

  s.setText("intpage", "http://files.office/page.html");
  h.window->findChild<QPushButton*>("Button44")->click();
  QCOMPARE(IniFile::load(h.iniPath()).read(PageProfileSection, "officeintpage"),
           std::optional<std::string>("http://files.office/page.html"));

  h.window->findChild<QPushButton*>("Button43")->click();
  QCOMPARE(h.messages.last(), QString("Действительно удалить запись \"office\"?"));
  QCOMPARE(s.items("intprof").size(), std::size_t{3});
  QCOMPARE(IniFile::load(h.iniPath()).read(PageProfileSection, "officeintpage"), std::nullopt);
}

void PageProfilesWindowTest::savingWithoutAChoiceWarns() {
  QTemporaryDir dir;
  Harness h(dir);
  h.engine->settings.setChecked("forcezip", true);
  h.engine->settings.setItemIndex("intprof", -1);
  h.window->findChild<QPushButton*>("Button44")->click();
  QCOMPARE(h.messages, QStringList{"Следует выбрать либо создать запись!"});
  QVERIFY(!IniFile::load(h.iniPath()).hasSection(PageProfileSection));
}

QTEST_MAIN(PageProfilesWindowTest)
#include "page_profiles_window_test.moc"
