#include "gui/enabling_rules.h"

#include "settings/control_inventory.h"
#include "settings/settings.h"

#include <QtTest>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// The buttons that rules name; they are widgets but not settings.
const std::set<std::string> ButtonNames = {
    "logp",     "report",    "deln",     "delr",     "netextadd", "netextdel", "addo",
    "delo",     "Button22",  "Button23", "Button24", "Button25",  "getrec",    "Button26",
    "Button27", "imp",       "exp",      "Button10", "Button42",  "Button17",  "Button43",
    "Button44", "Button38",  "Button39", "addit",    "deli",      "brld",      "createhttpdir",
    "testserv", "mimebuild", "madd",     "mdel",     "mtest",     "chkpath",   "Button40",
    "Button41", "Button7",   "Button9",  "Button11", "Button12",  "browse",    "addts",
    "delts",    "syncts",    "testts",   "Button45", "Button46",  "altchk",    "shadd",
    "shdel",    "shcreate",  "shedclr",  "Button47", "Button13",  "Button14",  "anecd",
};

std::set<std::string> namedByRules() {
  std::set<std::string> named;
  for (const vex::EnablingRule& rule : vex::enablingRules())
    named.insert(rule.controls.begin(), rule.controls.end());
  for (const vex::VisibilityRule& rule : vex::visibilityRules())
    named.insert(rule.controls.begin(), rule.controls.end());
  return named;
}

// Fresh settings with the given boxes cleared, then the given boxes ticked (in that order, so
// the click rules of Settings act as they would for a user).
vex::Settings settingsWith(const QStringList& ticked, const QStringList& cleared = {}) {
  vex::Settings settings(vex::controlInventory());
  for (const QString& box : cleared)
    settings.setChecked(box.toStdString(), false);
  for (const QString& box : ticked)
    settings.setChecked(box.toStdString(), true);
  return settings;
}

} // namespace

class EnablingRulesTest : public QObject {
  Q_OBJECT

private slots:
  void enablingFollowsTheBoxes_data();
  void enablingFollowsTheBoxes();
  void archiveModuleEdits_data();
  void archiveModuleEdits();
  void eventsPage_data();
  void eventsPage();
  void timeSyncTable_data();
  void timeSyncTable();
  void autostartParameterOnlyForOther();
  void everyNamedControlExists();
  void conditionsReadOnlyKnownControls();
  void controlsNamedByNoRuleAreEnabledAndShown();
};

void EnablingRulesTest::enablingFollowsTheBoxes_data() {
  QTest::addColumn<QStringList>("ticked");
  QTest::addColumn<QStringList>("cleared");
  QTest::addColumn<QString>("control");
  QTest::addColumn<bool>("enabled");

  const QStringList none;
  QTest::newRow("pauth off: plogin") << none << none << "plogin" << false;
  QTest::newRow("pauth on: plogin") << QStringList{"pauth"} << none << "plogin" << true;
  QTest::newRow("pauth on: ppass") << QStringList{"pauth"} << none << "ppass" << true;
  QTest::newRow("hauth off: hpass") << none << none << "hpass" << false;
  QTest::newRow("hauth on: hlogin") << QStringList{"hauth"} << none << "hlogin" << true;

  QTest::newRow("_uselog off: _maxlog") << none << none << "_maxlog" << false;
  QTest::newRow("_uselog on: _maxlog") << QStringList{"_uselog"} << none << "_maxlog" << true;
  QTest::newRow("_uselog on: report") << QStringList{"_uselog"} << none << "report" << true;
  QTest::newRow("_uselog off: logp") << none << none << "logp" << false;

  QTest::newRow("all clear: allcheck") << none << none << "allcheck" << true;
  QTest::newRow("useupdcrc: allcheck") << QStringList{"useupdcrc"} << none << "allcheck" << false;
  QTest::newRow("xx: allcheck") << QStringList{"xx"} << none << "allcheck" << false;
  QTest::newRow("forcezip: allcheck") << QStringList{"forcezip"} << none << "allcheck" << false;
  QTest::newRow("all clear: useupdcrc") << none << none << "useupdcrc" << true;
  QTest::newRow("xx: useupdcrc") << QStringList{"xx"} << none << "useupdcrc" << false;
  QTest::newRow("forcezip: useupdcrc") << QStringList{"forcezip"} << none << "useupdcrc" << false;

  QTest::newRow("xx: xxall") << QStringList{"xx"} << none << "xxall" << true;
  QTest::newRow("xx off: autome") << none << none << "autome" << false;
  QTest::newRow("xx forcezip: autome")
      << QStringList{"xx", "forcezip"} << none << "autome" << false;
  QTest::newRow("xx: advext") << QStringList{"xx"} << none << "advext" << true;
  QTest::newRow("xx xxall: advext") << QStringList{"xx", "xxall"} << none << "advext" << false;
  QTest::newRow("xx xxall: Button24") << QStringList{"xx", "xxall"} << none << "Button24" << false;
  QTest::newRow("xx forcezip: blacklist")
      << QStringList{"xx", "forcezip"} << none << "blacklist" << false;

  QTest::newRow("forcezip off: dir") << none << none << "dir" << true;
  QTest::newRow("forcezip: dir") << QStringList{"forcezip"} << none << "dir" << false;
  QTest::newRow("forcezip: xx") << QStringList{"forcezip"} << none << "xx" << false;
  QTest::newRow("forcezip: Button42") << QStringList{"forcezip"} << none << "Button42" << false;
  QTest::newRow("forcezip off: intprof") << none << none << "intprof" << false;
  QTest::newRow("forcezip: intprof") << QStringList{"forcezip"} << none << "intprof" << true;
  QTest::newRow("forcezip: intkav") << QStringList{"forcezip"} << none << "intkav" << true;
  QTest::newRow("over: _ver") << QStringList{"over"} << none << "_ver" << true;
  QTest::newRow("over forcezip: _ver")
      << QStringList{"over", "forcezip"} << none << "_ver" << false;

  QTest::newRow("server off: _http") << none << none << "_http" << true;
  QTest::newRow("server on: _http") << QStringList{"_uselochttp"} << none << "_http" << false;
  QTest::newRow("server on: ldirpath") << QStringList{"_uselochttp"} << none << "ldirpath" << true;
  QTest::newRow("_http off: brld") << none << none << "brld" << false;
  QTest::newRow("_http on: createhttpdir")
      << QStringList{"_http"} << none << "createhttpdir" << true;
  QTest::newRow("server on, default software: ssoft")
      << QStringList{"_uselochttp"} << none << "ssoft" << false;
  QTest::newRow("server on, own software: ssoft")
      << QStringList{"_uselochttp"} << QStringList{"servsoftdef"} << "ssoft" << true;
  QTest::newRow("server off, own software: ssoft")
      << none << QStringList{"servsoftdef"} << "ssoft" << false;
  QTest::newRow("server off: servsoftdef") << none << none << "servsoftdef" << false;
  QTest::newRow("server on, amime: mimebuild")
      << QStringList{"_uselochttp", "amime"} << none << "mimebuild" << true;
  QTest::newRow("server off, amime: mimebuild")
      << QStringList{"amime"} << none << "mimebuild" << false;

  QTest::newRow("zapnet: getrec") << QStringList{"zapnet"} << none << "getrec" << true;
  QTest::newRow("zapinet: newbases") << QStringList{"zapinet"} << none << "newbases" << true;
  QTest::newRow("neither count: UseHideDet") << none << none << "UseHideDet" << false;
  QTest::newRow("multin: mdirs") << QStringList{"multin"} << none << "mdirs" << true;
  QTest::newRow("altcopy: altchk") << QStringList{"altcopy"} << none << "altchk" << true;
  QTest::newRow("altcopy off: copybuf") << none << none << "copybuf" << false;
  QTest::newRow("saytime alone: half") << QStringList{"saytime"} << none << "half" << false;
  QTest::newRow("allowvoice saytime: pre")
      << QStringList{"allowvoice", "saytime"} << none << "pre" << true;
  QTest::newRow("allowvoice: Button14") << QStringList{"allowvoice"} << none << "Button14" << false;
}

void EnablingRulesTest::enablingFollowsTheBoxes() {
  QFETCH(QStringList, ticked);
  QFETCH(QStringList, cleared);
  QFETCH(QString, control);
  QFETCH(bool, enabled);
  const vex::Settings settings = settingsWith(ticked, cleared);
  QCOMPARE(vex::isEnabled(settings, control.toStdString()), enabled);
}

void EnablingRulesTest::archiveModuleEdits_data() {
  QTest::addColumn<bool>("dozip");
  QTest::addColumn<bool>("zsfx");
  QTest::addColumn<bool>("dosm");
  QTest::addColumn<bool>("winsfxShown");
  QTest::addColumn<bool>("winsfxEnabled");
  QTest::addColumn<bool>("dossfxEnabled");
  QTest::addColumn<bool>("otherModuleEnabled"); // Button11

  QTest::newRow("no archive") << false << false << false << false << false << false << false;
  QTest::newRow("sfx without archive")
      << false << true << false << false << false << false << false;
  QTest::newRow("zip") << true << false << false << false << false << false << false;
  QTest::newRow("zip, dos") << true << false << true << false << false << false << false;
  QTest::newRow("sfx") << true << true << false << true << true << false << true;
  QTest::newRow("sfx, dos") << true << true << true << false << false << true << true;
}

void EnablingRulesTest::archiveModuleEdits() {
  QFETCH(bool, dozip);
  QFETCH(bool, zsfx);
  QFETCH(bool, dosm);
  QFETCH(bool, winsfxShown);
  QFETCH(bool, winsfxEnabled);
  QFETCH(bool, dossfxEnabled);
  QFETCH(bool, otherModuleEnabled);
  vex::Settings settings(vex::controlInventory());
  settings.setChecked("dozip", dozip);
  settings.setChecked("zsfx", zsfx);
  settings.setChecked("dosm", dosm);

  QCOMPARE(vex::isVisible(settings, "winsfx"), winsfxShown);
  QCOMPARE(vex::isVisible(settings, "dossfx"), !winsfxShown);
  QCOMPARE(vex::isEnabled(settings, "winsfx"), winsfxEnabled);
  QCOMPARE(vex::isEnabled(settings, "dossfx"), dossfxEnabled);
  QCOMPARE(vex::isEnabled(settings, "Button11"), otherModuleEnabled);
  QCOMPARE(vex::isEnabled(settings, "zipfile"), dozip);
  QCOMPARE(vex::isEnabled(settings, "zsfx"), dozip);
}

void EnablingRulesTest::eventsPage_data() {
  QTest::addColumn<bool>("arun");
  QTest::addColumn<bool>("autoexit");
  QTest::addColumn<bool>("wait");

  QTest::newRow("neither") << false << false << false;
  QTest::newRow("run only") << true << false << false;
  QTest::newRow("exit only") << false << true << false;
  QTest::newRow("run and exit") << true << true << true;
}

void EnablingRulesTest::eventsPage() {
  QFETCH(bool, arun);
  QFETCH(bool, autoexit);
  QFETCH(bool, wait);
  vex::Settings settings(vex::controlInventory());
  settings.setChecked("arun", arun);
  settings.setChecked("autoexit", autoexit);

  QCOMPARE(vex::isEnabled(settings, "wait"), wait);
  QCOMPARE(vex::isEnabled(settings, "ask"), arun);
  QCOMPARE(vex::isEnabled(settings, "run"), arun);
  QCOMPARE(vex::isEnabled(settings, "browse"), arun);
  QCOMPARE(vex::isEnabled(settings, "askex"), autoexit);
}

void EnablingRulesTest::timeSyncTable_data() {
  QTest::addColumn<bool>("synctime");
  QTest::addColumn<bool>("indyntp");

  QTest::newRow("S off, I off") << false << false;
  QTest::newRow("S on, I off") << true << false;
  QTest::newRow("S off, I on") << false << true;
  QTest::newRow("S on, I on") << true << true;
}

void EnablingRulesTest::timeSyncTable() {
  QFETCH(bool, synctime);
  QFETCH(bool, indyntp);
  vex::Settings settings(vex::controlInventory());
  settings.setChecked("synctime", synctime);
  settings.setChecked("indyntp", indyntp);

  for (const char* control : {"times", "syncport", "timeerr", "addts", "delts", "syncts", "indyntp",
                              "Button45", "Button46"})
    QVERIFY2(vex::isEnabled(settings, control) == synctime, control);
  QCOMPARE(vex::isEnabled(settings, "prot"), !indyntp);
  QCOMPARE(vex::isEnabled(settings, "safesync"), !indyntp);
  QCOMPARE(vex::isEnabled(settings, "stratum"), indyntp);
  QCOMPARE(vex::isEnabled(settings, "testts"), synctime && !indyntp);
}

void EnablingRulesTest::autostartParameterOnlyForOther() {
  vex::Settings settings(vex::controlInventory());
  for (int item = 0; item < 6; ++item) {
    settings.setItemIndex("artyp", item);
    QCOMPARE(vex::isEnabled(settings, "aredit"), item == 4);
  }
}

void EnablingRulesTest::everyNamedControlExists() {
  const vex::Settings settings(vex::controlInventory());
  for (const std::string& name : namedByRules()) {
    const bool known = settings.has(name) || ButtonNames.count(name) > 0;
    QVERIFY2(known, name.c_str());
  }
  for (const std::string& button : ButtonNames) {
    QVERIFY2(!settings.has(button), button.c_str());
    QVERIFY2(namedByRules().count(button) > 0, button.c_str());
  }
}

void EnablingRulesTest::conditionsReadOnlyKnownControls() {
  // Settings raises std::out_of_range for a name it does not know: evaluating every
  // condition both with fresh settings and with every box ticked catches a misspelt box.
  const vex::Settings fresh(vex::controlInventory());
  vex::Settings ticked(vex::controlInventory());
  for (const vex::ControlSpec& control : ticked.controls())
    if (control.kind == vex::ControlKind::CheckBox) ticked.setChecked(control.name, true);
  try {
    for (const vex::Settings& settings : {std::cref(fresh), std::cref(ticked)}) {
      for (const vex::EnablingRule& rule : vex::enablingRules())
        rule.enabled(settings);
      for (const vex::VisibilityRule& rule : vex::visibilityRules())
        rule.visible(settings);
    }
  } catch (const std::out_of_range& e) {
    QFAIL(e.what());
  }
}

void EnablingRulesTest::controlsNamedByNoRuleAreEnabledAndShown() {
  vex::Settings settings(vex::controlInventory());
  const std::set<std::string> named = namedByRules();
  for (const vex::ControlSpec& control : settings.controls())
    if (control.kind == vex::ControlKind::CheckBox) settings.setChecked(control.name, false);
  for (const vex::ControlSpec& control : settings.controls()) {
    if (named.count(control.name) > 0) continue;
    QVERIFY2(vex::isEnabled(settings, control.name), control.name.c_str());
    QVERIFY2(vex::isVisible(settings, control.name), control.name.c_str());
  }
  QVERIFY(vex::isEnabled(settings, "no such control"));
  QVERIFY(vex::isVisible(settings, "zipfile"));
}

QTEST_APPLESS_MAIN(EnablingRulesTest)
#include "enabling_rules_test.moc"
