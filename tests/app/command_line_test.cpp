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
};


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
  for (const auto& c : cases) QTest::newRow(c.first) << QString(c.first) << QString(c.flag);
}

void CommandLineTest::switches() {
  QFETCH(QString, first);
  QFETCH(QString, flag);
  const CommandLine line = vex::parseCommandLine({first.toStdString(), "-tray"});
  const std::pair<const char*, bool> flags[] = {
      {"readMe", line.readMe}, {"translit", line.translit}, {"russian", line.russian},
      {"reset", line.reset},   {"forum", line.forum},       {"site", line.site},
      {"dorvin", line.dorvin}, {"regweb", line.regweb},     {"tray", line.tray},
      {"first", line.first},   {"log", line.log},           {"time", line.time},
      {"autoLan", line.autoLan}, {"autoHttp", line.autoHttp},
  };
  for (const auto& [name, on] : flags)
    QVERIFY2(on == (flag == name), qPrintable(QStringLiteral("%1 for '%2'").arg(name, first)));
}

void CommandLineTest::goAnywhere() {
  QVERIFY(vex::parseCommandLine({"-tray", "/GO"}).go);
  QVERIFY(vex::parseCommandLine({"x/gox"}).go);
  QVERIFY(!vex::parseCommandLine({"-tray"}).go);
}

void CommandLineTest::ownSwitchesAreTakenOut() {
  const CommandLine line = vex::parseCommandLine({"--headless", "-autohttp"});
  QVERIFY(line.headless);
  QVERIFY(line.autoHttp);
  QVERIFY(vex::parseCommandLine({"--help"}).help);
}

QTEST_APPLESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
