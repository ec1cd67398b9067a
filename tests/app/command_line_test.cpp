/*
 * Checks parseCommandLine, which turns a list of argument strings into a CommandLine of flags and
 * values. The data-driven switches test places each candidate before a fixed "-tray" and requires
 * that exactly the expected flag be set. goAnywhere looks for a GO marker in any argument. The
 * remaining tests cover the program's double-dash switches, the values they take, and the
 * missingValue report when a value is absent.
 */
#include "app/command_line.h"

#include <QtTest>

using vex::CommandLine;

class CommandLineTest : public QObject {
  Q_OBJECT

private slots:
  void switches_data();
  void switches();
  void goAnywhere();
  void ownSwitchesAreTakenOut();
  void administratorSwitches_data();
  void administratorSwitches();
};


// The rows pin each switch's own rules for case and surrounding whitespace. For example, "-First"
// and " -FIRST\t" set first, while "-Translit" sets nothing; " -time" and "-autohttp " are
// rejected although "  -?  " is accepted.
void CommandLineTest::switches_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("flag"); // empty: no switch recognised
  const struct {
    const char* first;
    const char* flag;
  } cases[] = {
      {"-?", "readMe"},        {"  -?  ", "readMe"},     {"-translit", "translit"},
      {"-Translit", ""},       {" -translit ", "translit"}, {"-russian", "russian"},
      {"-reset", "reset"},     {"-forum", "forum"},      {"-site", "site"},
      {"-dorvin", "dorvin"},   {"-regweb", "regweb"},    {"-tray", "tray"},
      {"-TRAY", ""},           {"-first", "first"},      {"-First", "first"},
      {" -FIRST\t", "first"},  {"-log", "log"},          {"-LOG", "log"},
      {"-time", "time"},       {"-TIME", "time"},        {" -time", ""},
      {"-auto", "autoLan"},    {" -auto", ""},           {"-AUTO", "autoLan"},
      {"-autohttp", "autoHttp"}, {"-AutoHttp", "autoHttp"}, {"-autohttp ", ""},
      {"-other", ""},          {"", ""},
  };
  // Each case's first string doubles as the row name, so the empty-string case gets an empty row
  // name.
  for (const auto& c : cases) QTest::newRow(c.first) << QString(c.first) << QString(c.flag);
}

void CommandLineTest::switches() {
  QFETCH(QString, first);
  QFETCH(QString, flag);
  // The trailing "-tray" must not count: tray is expected only when the first argument itself is
  // -tray. So only the first argument selects one of these switches.
  const CommandLine line = vex::parseCommandLine({first.toStdString(), "-tray"});
  const std::pair<const char*, bool> flags[] = {
      {"readMe", line.readMe}, {"translit", line.translit}, {"russian", line.russian},
      {"reset", line.reset},   {"forum", line.forum},       {"site", line.site},
      {"dorvin", line.dorvin}, {"regweb", line.regweb},     {"tray", line.tray},
      {"first", line.first},   {"log", line.log},           {"time", line.time},
      {"autoLan", line.autoLan}, {"autoHttp", line.autoHttp},
  };
  // Every flag is checked, so a row also fails if a switch sets an extra flag. With flag empty,
  // all of them must be false.
  for (const auto& [name, on] : flags)
    QVERIFY2(on == (flag == name), qPrintable(QStringLiteral("%1 for '%2'").arg(name, first)));
}

void CommandLineTest::goAnywhere() {
  QVERIFY(vex::parseCommandLine({"-tray", "/GO"}).go);
  // "x/gox" passes, so the marker is found inside a longer argument and regardless of case.
  QVERIFY(vex::parseCommandLine({"x/gox"}).go);
  QVERIFY(!vex::parseCommandLine({"-tray"}).go);
}

void CommandLineTest::ownSwitchesAreTakenOut() {
  // Both double-dash and single-dash switches are read from one line: --headless does not stop
  // -autohttp from being recognised.
  const CommandLine line = vex::parseCommandLine({"--headless", "-autohttp"});
  QVERIFY(line.headless);
  QVERIFY(line.autoHttp);
  QVERIFY(vex::parseCommandLine({"--help"}).help);
}

void CommandLineTest::administratorSwitches_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("installTimer"); // "-" when not asked for
  QTest::addColumn<bool>("removeTimer");
  QTest::addColumn<QString>("exportFile");
  QTest::addColumn<QString>("importFile");
  QTest::addColumn<bool>("status");
  QTest::addColumn<QString>("missingValue");
  QTest::newRow("timer at a time") << QStringList{"--install-timer", "04:30"} << "04:30" << false << "" << "" << false << "";
  QTest::newRow("timer by default") << QStringList{"--install-timer"} << "" << false << "" << "" << false << "";
  // A following argument that starts with a dash is not taken as the time: the timer is still
  // asked for, but with an empty time.
  QTest::newRow("timer before a switch") << QStringList{"--install-timer", "-tray"} << "" << false << "" << "" << false << "";
  QTest::newRow("remove timer") << QStringList{"--remove-timer"} << "-" << true << "" << "" << false << "";
  QTest::newRow("export") << QStringList{"--export", "a b.vexbasecfg"} << "-" << false << "a b.vexbasecfg" << ""
                          << false << "";
  QTest::newRow("import") << QStringList{"--import", "x.vexbasecfg"} << "-" << false << "" << "x.vexbasecfg" << false
                          << "";
  QTest::newRow("export without a file") << QStringList{"--export"} << "-" << false << "" << "" << false << "--export";
  // --import followed by a switch records "--import" in missingValue, leaves importFile empty and
  // still parses --status.
  QTest::newRow("import before a switch") << QStringList{"--import", "--status"} << "-" << false << "" << "" << true
                                          << "--import";
  QTest::newRow("status") << QStringList{"--headless", "--status"} << "-" << false << "" << "" << true << "";
}

void CommandLineTest::administratorSwitches() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, installTimer);
  QFETCH(bool, removeTimer);
  QFETCH(QString, exportFile);
  QFETCH(QString, importFile);
  QFETCH(bool, status);
  QFETCH(QString, missingValue);
  std::vector<std::string> args;
  for (const QString& a : arguments) args.push_back(a.toStdString());
  const CommandLine line = vex::parseCommandLine(args);
  // value_or("-") turns an absent timer into "-", telling it apart from a timer asked for with an
  // empty time.
  QCOMPARE(QString::fromStdString(line.installTimer.value_or("-")), installTimer);
  QCOMPARE(line.removeTimer, removeTimer);
  QCOMPARE(QString::fromStdString(line.exportFile), exportFile);
  QCOMPARE(QString::fromStdString(line.importFile), importFile);
  QCOMPARE(line.status, status);
  QCOMPARE(QString::fromStdString(line.missingValue), missingValue);
  // No row may leave unknown options, so -tray and --headless are recognised alongside the
  // administrator switches.
  QVERIFY(line.unknownOptions.empty());
}

QTEST_APPLESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
