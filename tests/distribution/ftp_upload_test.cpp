/*
 * Exercises FtpUpload end to end against a loopback FTP server that the fixture starts on a
 * scratch folder. Each test writes files into the downloads folder, uploads a list of names, then
 * checks the served folder and the log. The log is split into the upload's own lines and the
 * server replies, which start with "FTP: ". Cases cover replacing files whatever their letter
 * case, transfer modes, address forms, failures, stop requests, progress, proxy methods and
 * password masking. TearDown checks every test for leaked secrets.
 */
#include "distribution/ftp_upload.h"
#include "settings/control_inventory.h"

#include "support/engine_fixture.h"
#include "support/loopback_servers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vex {
namespace {

namespace fs = std::filesystem;
using Line = test::RecordingUiPort::LogLine;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// These are the credentials the fixture's server accepts. The three passwords are also the secrets
// TearDown looks for in every logged text and in the console echo.
const std::string User = "uploader";
const std::string Password = "s3cr3t-Pass";
const std::string WrongPassword = "s3cr3t-Wrong";
const std::string ProxyPassword = "pr0xy-Pass";

// The expected log lines are built here. Progress lines carry kind FtpNoError at level 2 and
// failures carry kind Error at level 3, so each comparison checks text, kind and level together.
Line Deleting(const std::string& name) {
  return {"Удаление файла \"" + name + "\" с FTP-сервера.", kind::FtpNoError, 2};
}
Line Deleted(const std::string& name) {
  return {"Файл \"" + name + "\" успешно удален с FTP-сервера.", kind::FtpNoError, 2};
}
Line Uploading(const std::string& name) {
  return {"Загрузка файла \"" + name + "\" на удаленный FTP-сервер.", kind::FtpNoError, 2};
}
Line Uploaded(const std::string& name) {
  return {"Файл \"" + name + "\" успешно загружен на FTP-сервер.", kind::FtpNoError, 2};
}
Line UploadError(const std::string& why, const std::string& name) {
  return {"Ошибка \"" + why + "\" при загрузке файла \"" + name + "\" на FTP-сервер.", kind::Error, 3};
}
Line ConnectionError(const std::string& why) {
  return {"Ошибка \"" + why + "\" при соединении к FTP-серверу.", kind::Error, 3};
}
// Unlike the other lines, this one names no file, so it is a constant.
const Line Cancelled{"Загрузка на FTP отменена", kind::Error, 3};

// Returns the path it created so that fixture members can be initialised directly from it.
std::string makeFolder(const std::string& path) {
  fs::create_directories(path);
  return path;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // directory_iterator gives no set order, so sorting makes the comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

// Records the progress calls, and can act when a transfer begins.
class ProgressUi : public test::RecordingUiPort {
public:
  // Records "begin <size>" and then runs the test's hook, so a test can act at the moment a
  // transfer starts.
  void progressBegin(std::int64_t max) override {
    calls.push_back("begin " + std::to_string(max));
    if (onBegin) onBegin();
  }
  void progress(std::int64_t position) override { calls.push_back("at " + std::to_string(position)); }
  void progressEnd() override { calls.push_back("end"); }

  std::vector<std::string> calls;
  std::function<void()> onBegin;
};

// A server that greets, takes any user and refuses the password by repeating it.
constexpr const char* EchoingServerScript = R"(
import socket, sys
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", int(sys.argv[1])))
server.listen(5)
while True:
    conn, _ = server.accept()
    try:
        with conn, conn.makefile("rb") as requests:
            conn.sendall(b"220 Echo server ready.\r\n")
            for request in requests:
                command = request.decode("utf-8", "replace").strip()
                if command.upper().startswith("USER"):
                    conn.sendall(b"331 Send the password.\r\n")
                elif command.upper().startswith("PASS"):
                    conn.sendall(("530 Login incorrect: " + command + "\r\n").encode())
                else:
                    conn.sendall(b"502 Not here.\r\n")
    except OSError:
        pass
)";

class FtpUploadTest : public test::EngineFixture {
protected:
  // Points ftphost at the loopback server's own port and defaults to passive mode. Tests change
  // these settings between iterations.
  FtpUploadTest() {
    settings.setText("ftphost", "127.0.0.1:" + std::to_string(server.port()));
    settings.setText("ftplogin", User);
    settings.setText("ftppassword", Password);
    settings.setChecked("ftppassive", true);
    log.setConsoleEcho(&echo);
  }

  // Whatever a test did, no password reached the window, the report or the console.
  void TearDown() override {
    // Gathers every logged text plus whatever was echoed to the console, so a password printed by
    // either path is caught.
    std::vector<std::string> texts = logged();
    texts.push_back(echo.str());
    for (const std::string& text : texts)
      for (const std::string& secret : {Password, WrongPassword, ProxyPassword})
        EXPECT_THAT(text, ::testing::Not(HasSubstr(secret)));
  }

  bool upload(const std::vector<std::string>& names) {
    // The folder is passed with a trailing slash. The missing-file test shows the local path built
    // as that folder followed by the name.
    return FtpUpload({ui, log, state}, settings, downloads + "/", names);
  }

  // The lines of the upload itself, without what the server said.
  std::vector<Line> uploadLines() const {
    // Server replies are logged with the "FTP: " prefix, so this filter keeps only the upload's
    // own progress and error lines.
    std::vector<Line> lines;
    for (const Line& line : loggedLines())
      if (!line.text.starts_with("FTP: ")) lines.push_back(line);
    return lines;
  }
  std::vector<Line> serverLines() const {
    std::vector<Line> lines;
    for (const Line& line : loggedLines())
      if (line.text.starts_with("FTP: ")) lines.push_back(line);
    return lines;
  }

  void download(const std::string& name, const std::string& content) {
    test::writeFile(downloads + "/" + name, content);
  }

  // Members initialise in declaration order, so both folders exist before server starts. server
  // reads served and must stay below it.
  std::string served = makeFolder(dir / "served");
  std::string downloads = makeFolder(dir / "downloads");
  test::LoopbackPeer server = test::startFtpServer(served, User, Password);
  Settings settings{controlInventory()};
  AppState state;
  std::ostringstream echo;
};

TEST_F(FtpUploadTest, ReplacesAFileOfTheSameNameOverOneConnection) {
  test::writeFile(served + "/drweb32.vdb", "old base");
  test::writeFile(served + "/keep.txt", "someone else's");
  download("drweb32.vdb", "new base");
  download("drwtoday.vdb", "today's additions");

  // Both names go in one call. Only the name already on the server gets deletion lines.
  EXPECT_TRUE(upload({"drweb32.vdb", "drwtoday.vdb"}));

  EXPECT_EQ(test::readFile(served + "/drweb32.vdb"), "new base");
  EXPECT_EQ(test::readFile(served + "/drwtoday.vdb"), "today's additions");
  EXPECT_EQ(test::readFile(served + "/keep.txt"), "someone else's");
  EXPECT_EQ(uploadLines(),
            (std::vector<Line>{Deleting("drweb32.vdb"), Deleted("drweb32.vdb"),
                               Uploading("drweb32.vdb"), Uploaded("drweb32.vdb"),
                               Uploading("drwtoday.vdb"), Uploaded("drwtoday.vdb")}));
  // One greeting and one login: the control connection served every step.
  const std::vector<Line> said = serverLines();
  // Two replies, a greeting and a login, mean a single control connection was opened for all six
  // steps.
  ASSERT_EQ(said.size(), 2u);
  EXPECT_THAT(said[0].text, StartsWith("FTP: pyftpdlib"));
  EXPECT_THAT(said[0].text, EndsWith("ready."));
  EXPECT_EQ(said[1], (Line{"FTP: Login successful.", kind::FtpNoError, 2}));
  EXPECT_EQ(said[0].kind, kind::FtpNoError);
  EXPECT_EQ(said[0].level, 2);
}

TEST_F(FtpUploadTest, UploadsANameTheServerDoesNotHaveWithoutDeleting) {
  download("drweb32.vdb", "base");

  EXPECT_TRUE(upload({"drweb32.vdb"}));

  EXPECT_EQ(test::readFile(served + "/drweb32.vdb"), "base");
  EXPECT_EQ(uploadLines(), (std::vector<Line>{Uploading("drweb32.vdb"), Uploaded("drweb32.vdb")}));
}

TEST_F(FtpUploadTest, ReplacesServerFilesWhateverTheirLetterCase) {
  struct Case {
    std::string onServer, local;
  };
  // The third case puts the upper-case form on the local side, so matching is checked in both
  // directions.
  const Case cases[] = {
      {"DRWEB32.VDB", "drweb32.vdb"},
      {"Антивирус.VDB", "антивирус.vdb"},
      {"база 100%.vdb", "БАЗА 100%.VDB"}, // a blank and a percent sign go into the address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local);
    // Clears the log, so the line checks below see this iteration only.
    ui.clear();
    test::writeFile(served + "/" + c.onServer, "old");
    download(c.local, "new " + c.local);

    EXPECT_TRUE(upload({c.local}));

    // The listing, not a look-up, which Windows makes without regard to letter case.
    EXPECT_THAT(namesIn(served), Not(Contains(c.onServer)));
    // The new file takes the local name's letter case, not the server's.
    EXPECT_EQ(test::readFile(served + "/" + c.local), "new " + c.local);
    EXPECT_EQ(uploadLines(), (std::vector<Line>{Deleting(c.local), Deleted(c.local),
                                                Uploading(c.local), Uploaded(c.local)}));
  }
}

TEST_F(FtpUploadTest, WorksInActiveAndPassiveMode) {
  for (const bool passive : {false, true}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    ui.clear();
    const std::string name = passive ? "passive.vdb" : "active.vdb";
    test::writeFile(served + "/" + name, "old");
    // The content differs per mode, so a transfer that stops short or picks up the other file
    // fails the comparison.
    download(name, std::string(70000, passive ? 'p' : 'a'));
    settings.setChecked("ftppassive", passive);

    EXPECT_TRUE(upload({name}));

    EXPECT_EQ(test::readFile(served + "/" + name), std::string(70000, passive ? 'p' : 'a'));
    EXPECT_EQ(uploadLines(),
              (std::vector<Line>{Deleting(name), Deleted(name), Uploading(name), Uploaded(name)}));
  }
}

TEST_F(FtpUploadTest, TakesTheServerAddressInEachUsualForm) {
  const std::string port = std::to_string(server.port());
  // Surrounding blanks are trimmed, the scheme matches in any letter case, and a trailing slash
  // names the root folder.
  const std::string forms[] = {
      "127.0.0.1:" + port,
      "ftp://127.0.0.1:" + port + "/",
      "  FTP://127.0.0.1:" + port + "  ",
      "ftp://someone@127.0.0.1:" + port, // the login settings still decide who logs in
  };
  for (std::size_t i = 0; i < std::size(forms); ++i) {
    SCOPED_TRACE(forms[i]);
    ui.clear();
    const std::string name = "form" + std::to_string(i) + ".vdb";
    // Each file's content is its own address form, so the read-back proves that this very form
    // worked.
    download(name, forms[i]);
    settings.setText("ftphost", forms[i]);

    EXPECT_TRUE(upload({name}));

    EXPECT_EQ(test::readFile(served + "/" + name), forms[i]);
  }
}

TEST_F(FtpUploadTest, UploadsIntoTheFolderTheAddressNames) {
  const std::string incoming = makeFolder(served + "/pub/incoming");
  test::writeFile(incoming + "/drweb32.vdb", "old");
  download("drweb32.vdb", "new");
  // The path part of the address selects the remote folder.
  settings.setText("ftphost", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/pub/incoming/");

  EXPECT_TRUE(upload({"drweb32.vdb"}));

  EXPECT_EQ(test::readFile(incoming + "/drweb32.vdb"), "new");
  // Nothing was written at the server root; only the pub folder is there.
  EXPECT_EQ(namesIn(served), (std::vector<std::string>{"pub"}));
  EXPECT_EQ(uploadLines(), (std::vector<Line>{Deleting("drweb32.vdb"), Deleted("drweb32.vdb"),
                                              Uploading("drweb32.vdb"), Uploaded("drweb32.vdb")}));
}

TEST_F(FtpUploadTest, ConnectionFailuresUploadNothing) {
  download("drweb32.vdb", "base");
  const std::string here = "127.0.0.1:" + std::to_string(server.port());
  // No server listens on this port, so the connect is refused.
  const std::string nobody = "127.0.0.1:" + std::to_string(test::freeLoopbackPort());
  struct Case {
    std::string what, host, password;
    // Each wanted substring must appear in the single error line.
    std::vector<std::string> mentions; // in the error text
  };
  const Case cases[] = {
      {"wrong password", here, WrongPassword, {"530", here}},
      {"nobody listening", nobody, Password, {nobody}},
      {"no address", "  ", Password, {"не указан адрес FTP-сервера"}},
      {"not an FTP address", "http://" + here + "/", Password, {"неверный адрес FTP-сервера"}},
      {"blank in the host", "ftp://local host/", Password, {"неверный адрес FTP-сервера"}},
      {"port out of range", "127.0.0.1:70000", Password, {"неверный адрес FTP-сервера"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.clear();
    settings.setText("ftphost", c.host);
    settings.setText("ftppassword", c.password);

    EXPECT_FALSE(upload({"drweb32.vdb"}));

    const std::vector<Line> lines = uploadLines();
    // Exactly one line and no Uploading line: a failed connection ends the run before any file is
    // tried.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0].text, StartsWith("Ошибка \""));
    EXPECT_THAT(lines[0].text, EndsWith("\" при соединении к FTP-серверу."));
    for (const std::string& mention : c.mentions) EXPECT_THAT(lines[0].text, HasSubstr(mention));
    EXPECT_EQ(lines[0].kind, kind::Error);
    EXPECT_EQ(lines[0].level, 3);
    // The password setting is changed per case and never reset, but every case fails, so the
    // served folder stays empty throughout.
    EXPECT_TRUE(namesIn(served).empty());
  }
}

TEST_F(FtpUploadTest, AMissingLocalFileEndsTheRun) {
  download("first.vdb", "first");
  download("third.vdb", "third");

  // The missing name is in the middle, so the run stops there.
  EXPECT_FALSE(upload({"first.vdb", "missing.vdb", "third.vdb"}));

  // first.vdb made it; third.vdb was never tried even though it exists locally.
  EXPECT_EQ(namesIn(served), (std::vector<std::string>{"first.vdb"}));
  const std::vector<Line> lines = uploadLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], Uploading("first.vdb"));
  EXPECT_EQ(lines[1], Uploaded("first.vdb"));
  EXPECT_EQ(lines[2], Uploading("missing.vdb"));
  // The error quotes the full local path, made of the downloads folder, the slash and the name.
  EXPECT_EQ(lines[3], UploadError("не удалось открыть файл '" + downloads +
                                      "/missing.vdb': нет такого файла или каталога",
                                  "missing.vdb"));
}

TEST_F(FtpUploadTest, ANameWithAFolderIsRefused) {
  download("first.vdb", "first");

  // The refused name comes first, so the valid name after it is never reached and no Uploading
  // line appears.
  EXPECT_FALSE(upload({"../first.vdb", "first.vdb"}));

  EXPECT_TRUE(namesIn(served).empty());
  EXPECT_EQ(uploadLines(),
            (std::vector<Line>{UploadError("недопустимое имя файла", "../first.vdb")}));
}

TEST_F(FtpUploadTest, AFailedDeletionStillUploadsThatFileThenEndsTheRun) {
  // The server cannot delete a folder; its name differs from the upload's in case only.
  makeFolder(served + "/DRWEB32.VDB");
  download("drweb32.vdb", "new base");
  download("drwtoday.vdb", "today");

  EXPECT_FALSE(upload({"drweb32.vdb", "drwtoday.vdb"}));

  // The folder survives the failed deletion, and the upload still writes a separate file under the
  // local name.
  EXPECT_EQ(namesIn(served), (std::vector<std::string>{"DRWEB32.VDB", "drweb32.vdb"}));
  EXPECT_EQ(test::readFile(served + "/drweb32.vdb"), "new base");
  const std::vector<Line> lines = uploadLines();
  // There are three lines: deleting, the 550 error, and Uploading with no success line after it.
  // drwtoday.vdb gets nothing.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Deleting("drweb32.vdb"));
  EXPECT_THAT(lines[1].text, StartsWith("Ошибка \""));
  EXPECT_THAT(lines[1].text, HasSubstr("550"));
  EXPECT_THAT(lines[1].text, EndsWith("\" при удалении файла \"drweb32.vdb\" c FTP-сервера."));
  EXPECT_EQ(lines[1].kind, kind::Error);
  EXPECT_EQ(lines[1].level, 3);
  EXPECT_EQ(lines[2], Uploading("drweb32.vdb"));
}

TEST_F(FtpUploadTest, AStopRequestedBeforehandUploadsNothing) {
  download("drweb32.vdb", "base");
  // Set before the call. The log still shows Uploading for the first name and then the cancel
  // line, so the stop is seen after that line and nothing reaches the server.
  state.stopRequested = true;

  EXPECT_FALSE(upload({"drweb32.vdb", "drwtoday.vdb"}));

  EXPECT_TRUE(namesIn(served).empty());
  EXPECT_EQ(uploadLines(), (std::vector<Line>{Uploading("drweb32.vdb"), Cancelled}));
}

TEST_F(FtpUploadTest, StopAbortsARunningUpload) {
  ProgressUi progressUi;
  EventLog progressLog{progressUi, translit, {}};
  progressLog.setFilters({.windowLevel = 0, .fileLevel = 0});
  // Requests the stop as soon as the first file's transfer begins, so the abort happens
  // mid-transfer.
  progressUi.onBegin = [this] { state.stopRequested = true; };
  // 1 << 20 is 1048576 bytes, the size reported in "begin 1048576".
  download("first.vdb", std::string(1 << 20, 'x'));
  download("second.vdb", "second");

  EXPECT_FALSE(FtpUpload({progressUi, progressLog, state}, settings, downloads + "/",
                         {"first.vdb", "second.vdb"}));

  EXPECT_FALSE(test::exists(served + "/second.vdb"));
  std::vector<Line> lines;
  for (const Line& line : progressUi.logLines())
    if (!line.text.starts_with("FTP: ")) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<Line>{Uploading("first.vdb"),
                                      UploadError("Соединение прервано пользователем", "first.vdb")}));
  // A begin and an end with no position call in between: the transfer stopped before reporting any
  // progress.
  EXPECT_EQ(progressUi.calls, (std::vector<std::string>{"begin 1048576", "end"}));
}

TEST_F(FtpUploadTest, ShowsTheProgressOfEachUpload) {
  ProgressUi progressUi;
  EventLog progressLog{progressUi, translit, {}};
  download("big.vdb", std::string(300000, 'b'));
  download("small.vdb", "small");

  EXPECT_TRUE(FtpUpload({progressUi, progressLog, state}, settings, downloads + "/",
                        {"big.vdb", "small.vdb"}));

  const std::vector<std::string>& calls = progressUi.calls;
  // The small file's 5 bytes mark where its progress starts. The big file's calls end just before
  // it, and its middle positions are not checked.
  const auto small = std::find(calls.begin(), calls.end(), "begin 5");
  ASSERT_NE(small, calls.end());
  EXPECT_EQ(calls.front(), "begin 300000");
  // The big file's last position equals its full size before its end call.
  EXPECT_EQ(*(small - 2), "at 300000");
  EXPECT_EQ(*(small - 1), "end");
  EXPECT_EQ(std::vector<std::string>(small, calls.end()),
            (std::vector<std::string>{"begin 5", "at 5", "end"}));
}

TEST_F(FtpUploadTest, ProxyMethodsLibcurlCannotSpeakFailAtOnce) {
  download("drweb32.vdb", "base");
  settings.setText("proxy", "127.0.0.1");
  struct Case {
    int index;
    std::string method;
  };
  // These item indexes of ftpproxytype name unsupported methods. Indexes 0, 4 and 6 are used by
  // the tests below that succeed.
  const Case cases[] = {{1, "NovellBorder"}, {2, "Open"}, {3, "Site"}, {5, "UserSite"},
                        {7, "UserHostFirewallID"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ui.clear();
    settings.setItemIndex("ftpproxytype", c.index);

    EXPECT_FALSE(upload({"drweb32.vdb"}));

    // loggedLines, not uploadLines, is compared here, and it holds no server reply, so the failure
    // comes before any reply from the server is logged.
    EXPECT_EQ(loggedLines(), (std::vector<Line>{ConnectionError("метод прокси-сервера " + c.method +
                                                                " не поддерживается")}));
  }
  EXPECT_TRUE(namesIn(served).empty());

  // Without a proxy host the method does not matter.
  ui.clear();
  // With the proxy host empty, the method index left at 7 no longer applies and the upload goes
  // straight to the server.
  settings.setText("proxy", "");
  EXPECT_TRUE(upload({"drweb32.vdb"}));
  EXPECT_EQ(test::readFile(served + "/drweb32.vdb"), "base");
}

TEST_F(FtpUploadTest, ATransparentProxyMeansConnectingStraightToTheServer) {
  download("drweb32.vdb", "base");
  settings.setText("proxy", "127.0.0.1");
  // Port 1 is set but unused: the upload still reaches the server at its own address.
  settings.setText("ftpproxyport", "1");
  settings.setItemIndex("ftpproxytype", 4);

  EXPECT_TRUE(upload({"drweb32.vdb"}));

  EXPECT_EQ(test::readFile(served + "/drweb32.vdb"), "base");
}

TEST_F(FtpUploadTest, TheUserAtSiteMethodLogsInToTheProxyAsUserAtHost) {
  // The "proxy" is an FTP server that knows the user by that combined name.
  const std::string proxied = makeFolder(dir / "proxied");
  // The proxy server accepts only the login made of User, "@" and the ftphost value, together with
  // the FTP password, so a success proves that combined login was sent.
  const test::LoopbackPeer proxy = test::startFtpServer(proxied, User + "@files.example", Password);
  download("drweb32.vdb", "base");
  settings.setText("ftphost", "files.example");
  settings.setText("proxy", "127.0.0.1");
  settings.setText("ftpproxyport", std::to_string(proxy.port()));
  settings.setItemIndex("ftpproxytype", 6);

  EXPECT_TRUE(upload({"drweb32.vdb"}));

  // The file lands in the proxy server's folder, not in served.
  EXPECT_EQ(test::readFile(proxied + "/drweb32.vdb"), "base");
}

TEST_F(FtpUploadTest, TheHttpMethodTunnelsThroughAnHttpProxy) {
  const std::string proxyFolder = makeFolder(dir / "tinyproxy");
  const test::LoopbackPeer proxy = test::startTinyproxy(proxyFolder, "proxyuser", ProxyPassword);
  download("drweb32.vdb", "base");
  settings.setText("proxy", "127.0.0.1");
  settings.setText("ftpproxyport", std::to_string(proxy.port()));
  settings.setText("ftpproxylogin", "proxyuser");
  settings.setText("ftpproxypass", ProxyPassword);
  // Index 0 tunnels through an HTTP proxy with basic credentials. The proxy log line shows a
  // CONNECT to the real server's address.
  settings.setItemIndex("ftpproxytype", 0);

  EXPECT_TRUE(upload({"drweb32.vdb"}));

  EXPECT_EQ(test::readFile(served + "/drweb32.vdb"), "base");
  EXPECT_EQ(uploadLines(), (std::vector<Line>{Uploading("drweb32.vdb"), Uploaded("drweb32.vdb")}));
  EXPECT_THAT(test::readFile(proxyFolder + "/tinyproxy.log"),
              HasSubstr("CONNECT 127.0.0.1:" + std::to_string(server.port())));

  // A proxy that refuses the login refuses the connection.
  ui.clear();
  settings.setText("ftpproxypass", WrongPassword);
  // Only the proxy password changed, so the 401 comes from the proxy, and the error names the
  // proxy's host and port.
  EXPECT_FALSE(upload({"drweb32.vdb"}));
  const std::vector<Line> lines = uploadLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0].text, HasSubstr("прокси-сервер ответил кодом 401"));
  EXPECT_THAT(lines[0].text, HasSubstr("через прокси-сервер 127.0.0.1:" + std::to_string(proxy.port())));
  EXPECT_THAT(lines[0].text, EndsWith("\" при соединении к FTP-серверу."));
}

TEST_F(FtpUploadTest, APasswordTheServerRepeatsIsMaskedInTheLog) {
  const std::string script = dir / "echoing_ftp.py";
  test::writeFile(script, EchoingServerScript);
  // This server never logs anyone in and repeats the PASS command in its 530 reply.
  const test::LoopbackPeer echoing = test::startPythonScript(script, {});
  settings.setText("ftphost", "127.0.0.1:" + std::to_string(echoing.port()));

  // drweb32.vdb was never written locally, but login fails first, so only the connection error is
  // logged.
  EXPECT_FALSE(upload({"drweb32.vdb"}));

  const std::vector<Line> lines = uploadLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0].text, HasSubstr("530 Login incorrect: PASS ***"));
  // Only the greeting is a server line; the 530 reply shows up inside the error line, with its
  // password masked.
  EXPECT_EQ(serverLines(), (std::vector<Line>{{"FTP: Echo server ready.", kind::FtpNoError, 2}}));
  // TearDown checks that the password itself appears nowhere.
}

} // namespace
} // namespace vex
