#include "unattended_home.h"

#include <memory>

// No secret leaves the program: runs that use every credential the program knows, through
// real peers, and neither the log file nor the standard output or error holds any of them.
class SecretsTest : public QObject {
  Q_OBJECT

private slots:
  void noSecretInAnyOutput_data();
  void noSecretInAnyOutput();
  void noCommandPasswordInAnyOutput();
};

namespace {

using vex::test::httpGet;
using vex::test::readFile;
using vex::test::UnattendedHome;

enum Peer { MirrorOnly, HttpProxy, Socks, Ftp };

// What a run left where a user or a log collector could read it.
QByteArray everythingSaid(QProcess& program, const UnattendedHome& home) {
  return program.readAllStandardOutput() + program.readAllStandardError() +
         readFile(home.settingsFolder() + "vexbase.log");
}

} // namespace

void SecretsTest::noSecretInAnyOutput_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<int>("peer");
  QTest::addColumn<QByteArray>("settings"); // %PORT%: the peer's port, %MIRROR%: the mirror's host and port
  QTest::addColumn<QByteArray>("secret");
  QTest::addColumn<QByteArray>("used");     // a line that shows the credential was in play
  const struct {
    const char* name;
    const char* argument;
    Peer peer;
    const char* settings;
    const char* secret;
    const char* used;
  } cases[] = {
      {"update address", "-autohttp", MirrorOnly, "http_update_url_mod3=http://bob:UpdSecret1@%MIRROR%/\n",
       "UpdSecret1", "bob:***@"},
      {"additional file", "-autohttp", MirrorOnly,
       "downloadother=1\notherfiles=http://ann:AddSecret2@%MIRROR%/extra/drwextra.vdb\n", "AddSecret2",
       "ann:***@"},
      {"server login", "-autohttp", MirrorOnly, "httpneedsverifing=1\nhttplogin=vex\nhttppassword=SrvSecret3\n",
       "SrvSecret3", "Все"},
      {"HTTP proxy login", "-autohttp", HttpProxy,
       "proxy=127.0.0.1\nproxyport=%PORT%\nproxyneedsverification=1\nproxyuser=pu\nproxypassword=PxySecret4\n",
       "PxySecret4", "Прокси: 127.0.0.1"},
      {"proxy host with a login", "-autohttp", MirrorOnly, "proxy=pu:PhSecret5@127.0.0.1\nproxyport=1\n",
       "PhSecret5", "pu:***@127.0.0.1"},
      {"SOCKS login", "-time", Socks,
       "proxy=127.0.0.1\nsocksport=%PORT%\nsockstype=0\nsocksneedpassword=1\nsocksuser=su\nsockspassword="
       "SoxSecret6\ntimeserver=127.0.0.1\n",
       "SoxSecret6", "127.0.0.1"},
      {"FTP login", "-autohttp", Ftp,
       "useftp=1\nftphost=127.0.0.1:%PORT%\nftplogin=fu\nftppassword=FtpSecret7\n", "FtpSecret7",
       "Файлы успешно загружены на FTP-сервер."},
      {"FTP proxy login", "-autohttp", Ftp,
       "useftp=1\nftphost=127.0.0.1:%PORT%\nftplogin=fu\nftppassword=FtpSecret7\nftpproxylogin=fpu\n"
       "ftpproxypassword=FpxSecret8\n",
       "FpxSecret8", "FTP"},
  };
  for (const auto& c : cases)
    QTest::newRow(c.name) << QString(c.argument) << static_cast<int>(c.peer) << QByteArray(c.settings)
                          << QByteArray(c.secret) << QByteArray(c.used);
}

void SecretsTest::noSecretInAnyOutput() {
  QFETCH(QString, argument);
  QFETCH(int, peer);
  QFETCH(QByteArray, settings);
  QFETCH(QByteArray, secret);
  QFETCH(QByteArray, used);
  UnattendedHome home;
  home.publish("drw50001.vdb", "base");
  vex::test::writeFile(home.www() + "extra/drwextra.vdb", "additional");
  home.serveMirror();
  std::unique_ptr<vex::test::LoopbackPeer> other;
  const std::string peerFolder = (home.path() + "/peer").toStdString();
  QDir().mkpath(QString::fromStdString(peerFolder));
  if (peer == HttpProxy) other.reset(new vex::test::LoopbackPeer(vex::test::startTinyproxy(peerFolder, "pu", "PxySecret4")));
  if (peer == Socks) other.reset(new vex::test::LoopbackPeer(vex::test::startMicrosocks("su", "SoxSecret6")));
  if (peer == Ftp) other.reset(new vex::test::LoopbackPeer(vex::test::startFtpServer(peerFolder, "fu", "FtpSecret7")));
  settings.replace("%PORT%", other ? QByteArray::number(other->port()) : QByteArray());
  settings.replace("%MIRROR%", home.mirrorUrl("/").mid(7, home.mirrorUrl("/").size() - 8));
  home.writeSettings(settings + "usesyslog=1\nlogfilelevel33=0\nloglevel=0\n");

  QProcess program;
  home.start(program, {argument});
  QVERIFY(program.waitForFinished(60000));
  const QByteArray said = everythingSaid(program, home);
  QVERIFY2(said.contains(used), said.constData());
  QVERIFY2(!said.contains(secret), said.constData());
}

// The command password: neither the right one nor a wrong guess is ever written anywhere.
void SecretsTest::noCommandPasswordInAnyOutput() {
  UnattendedHome home;
  home.publish("drw50001.vdb", "base");
  home.serveMirror();
  const int port = vex::test::freeLoopbackPort();
  home.writeSettings("uselocalhttpserver=1\nhttpvexcmd=1\nhttpvexpwd=CmdSecret9\nlocalhttpport=" +
                     QByteArray::number(port) + "\nlocalhttpdirpath=" + home.path().toUtf8() +
                     "/catalog/\nusesyslog=1\nlogfilelevel33=0\nloglevel=0\n");
  QProcess agent;
  home.start(agent, {"--headless"});
  // Commands wait while the server builds its catalog at start; until then a command is
  // not one, and no guess is counted.
  QTRY_VERIFY_WITH_TIMEOUT(httpGet(port, "/:updatenow@WrongGuess10").contains("BAD PASSWORD!!!"), 15000);
  QVERIFY(httpGet(port, "/:updatenow@CmdSecret9").contains("Accepted ok."));
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.bases() + "drw50001.vdb"), 15000);
  QVERIFY(vex::test::msecondsToEnd(agent, SIGTERM, 15000) >= 0);
  const QByteArray said = everythingSaid(agent, home);
  QVERIFY2(said.contains("127.0.0.1"), said.constData());
  QVERIFY2(!said.contains("CmdSecret9"), said.constData());
  QVERIFY2(!said.contains("WrongGuess10"), said.constData());
}

QTEST_MAIN(SecretsTest)
#include "secrets_test.moc"
