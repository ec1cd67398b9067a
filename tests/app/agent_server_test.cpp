#include "unattended_home.h"

// An agent with its server on, as an administrator sets it up with one switch: the catalog is
// built at start, and after a remote update the server hands out the fresh bases.
class AgentServerTest : public QObject {
  Q_OBJECT

private slots:
  void servesFreshBasesAfterARemoteUpdate();
  void loadsNoWindowLibraries();
};

void AgentServerTest::servesFreshBasesAfterARemoteUpdate() {
  using vex::test::httpGet;
  vex::test::UnattendedHome home;
  vex::test::writeFile(home.bases() + "drw50001.vdb", "installed base");
  home.publish("drw50002.vdb", "fresh base");
  home.serveMirror();
  const int port = vex::test::freeLoopbackPort();
  // Only the server is switched on: "localhttpdir" is off, as a hand-written file may say.
  home.writeSettings("uselocalhttpserver=1\nlocalhttpdir=0\nhttpvexcmd=1\nhttpvexpwd=pw\nlocalhttpport=" +
                     QByteArray::number(port) + "\nlocalhttpdirpath=" + home.path().toUtf8() + "/catalog/\n");
  QProcess agent;
  home.start(agent, {"--headless"});
  QTRY_VERIFY_WITH_TIMEOUT(httpGet(port, "/drw50001.vdb").endsWith("installed base"), 15000);
  QVERIFY(httpGet(port, "/drw50002.vdb").contains("404"));

  QVERIFY(httpGet(port, "/:updatenow@pw").contains("Accepted ok."));
  QTRY_VERIFY_WITH_TIMEOUT(httpGet(port, "/drw50002.vdb").endsWith("fresh base"), 20000);
  QVERIFY(httpGet(port, "/drweb32.lst").contains("drw50002.vdb"));
  // The fresh catalog is served before the run has cleared the old one away: the end is its
  // second "built" line (the first is the start-up's). A signal before it cuts the run short.
  const auto catalogsBuilt = [&home] {
    return vex::test::readFile(home.settingsFolder() + "vexbase.log").count("LocB: Успешно создан каталог http-обновления.");
  };
  QTRY_COMPARE_WITH_TIMEOUT(catalogsBuilt(), 2, 20000);
  QVERIFY(vex::test::msecondsToEnd(agent, SIGTERM, 15000) >= 0);
  QCOMPARE(agent.exitCode(), 0);
}

// A headless agent runs without the window's library and the widget libraries it pulls in,
// and without the speech engine while speech is off.
void AgentServerTest::loadsNoWindowLibraries() {
  vex::test::UnattendedHome home;
  const int port = vex::test::freeLoopbackPort();
  home.writeSettings("uselocalhttpserver=1\nlocalhttpport=" + QByteArray::number(port) + "\nlocalhttpdirpath=" +
                     home.path().toUtf8() + "/catalog/\n");
  QProcess agent;
  home.start(agent, {"--headless"});
  QTRY_VERIFY_WITH_TIMEOUT(vex::test::httpGet(port, "/drweb32.lst").contains("200"), 15000);
  QFile maps("/proc/" + QString::number(agent.processId()) + "/maps");
  QVERIFY(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  QVERIFY(mapped.contains("libQt6Core"));
  for (const char* library : {"vexbase-window", "libQt6Widgets", "libQt6Gui", "libespeak-ng"})
    QVERIFY2(!mapped.contains(library), library);
  QVERIFY(vex::test::msecondsToEnd(agent, SIGTERM, 15000) >= 0);
}

QTEST_MAIN(AgentServerTest)
#include "agent_server_test.moc"
