/*
 * Tests the HTTP server end to end: it starts the server on a free loopback port over a catalog
 * folder built by the fixture, then drives it with external curl and wget runs and raw sockets.
 * The fixture writes an index page, a list file, a base in a sub-folder and a file outside the
 * catalog, then fills the config. A test may change the config before calling start, which asserts
 * that the server came up. RecordingProgram stands in for the window: it counts accepted update
 * commands and passes log lines to the event log that logged() and loggedLines() read back. The
 * checks cover headers, byte-exact transfers, keep-alive, refused methods, path containment,
 * command passwords and throttling, detailed logging, the connection limit and port handling.
 */
#include "distribution/http_server.h"

#include "support/engine_fixture.h"
#include "support/loopback_servers.h"
#include "support/run_tool.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

namespace vex {
namespace {

using test::runTool;
using test::ToolOutput;

using Line = test::RecordingUiPort::LogLine;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// The server must echo this text in its Server header, which the index-page test checks.
constexpr const char* Software = "Vexbase by Tarn, build test";

// Hands log lines to the event log, as the window does on its own thread.
class RecordingProgram : public ServerProgram {
public:
  explicit RecordingProgram(EventLog& log) : m_log(log) {}
  // Always reports idle, so the disabled-commands test reaches its refusal through an empty
  // password instead.
  bool busy() const override { return false; }
  // Counts the update commands the server accepts. It is atomic so the test thread can read it
  // while another thread increments it.
  void remoteUpdate() override { ++updates; }
  void log(const std::string& text, LogKind kind, LogLevel level) override {
    m_log.WriteLog(text, kind, level);
  }

  // Must stay 0 after every refused password and rise by one for each accepted command.
  std::atomic<int> updates{0};

private:
  EventLog& m_log;
};

// A client that connects and then says nothing.
class SilentClient {
public:
  // The connect may not finish at once. In that case the constructor waits up to five seconds on
  // the socket and then reads its pending error. connected is true only if the connect succeeded
  // directly or that error is 0.
  explicit SilentClient(int port) : m_socket(platform::openSocket(AF_INET, SOCK_STREAM)) {
    const sockaddr_in address = test::loopbackAddress(port);
    connected = m_socket != platform::NoSocket &&
                (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                 (platform::waitForSocket(m_socket, true, std::chrono::seconds(5)) > 0 &&
                  platform::connectionError(m_socket) == 0));
  }
  ~SilentClient() { close(); }
  void close() {
    // std::exchange marks the handle closed before closing it, so the destructor does nothing
    // after an explicit close.
    if (m_socket != platform::NoSocket) platform::closeSocket(std::exchange(m_socket, platform::NoSocket));
  }
  bool connected = false;

private:
  // Holds NoSocket when opening failed and after close.
  platform::SocketHandle m_socket;
};

// Each test gets its own dir from EngineFixture. secret.txt lies beside the catalog, not in it, so
// escape attempts have a target whose text "outside" must never reach a client.
class HttpServerTest : public test::EngineFixture {
protected:
  HttpServerTest() {
    std::filesystem::create_directories(catalog + "/bases");
    test::writeFile(catalog + "/index.html", "<html>catalog index</html>");
    test::writeFile(catalog + "/drweb32.lst", "[Files]\ndrwtoday.vdb\n");
    test::writeFile(catalog + "/bases/drwtoday.vdb", "today's base");
    test::writeFile(dir / "secret.txt", "outside");
    // A free port per test keeps tests apart and gives the taken-port test a port it can occupy
    // first.
    config.port = test::freeLoopbackPort();
    config.serverSoftware = Software;
    config.catalog.catalogFolder = catalog;
    // Commands are on and guarded by the password s3cret. The command, throttling and disabled
    // tests depend on these two values.
    config.catalog.commandsAllowed = true;
    config.catalog.commandPassword = "s3cret";
  }

  // The log is printed on failure because that is where start reports its reason.
  void start() { ASSERT_TRUE(server.start(config, program)) << ::testing::PrintToString(logged()); }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(config.port) + path;
  }

  // Status line, headers and body of one GET.
  ToolOutput curl(const std::string& path, std::vector<std::string> options = {}) const {
    // -i puts the status line and headers into the output ahead of the body. --path-as-is stops
    // curl from collapsing ".." segments, so traversal paths reach the server unchanged. -S still
    // shows errors under -s.
    std::vector<std::string> arguments = {"curl",       "-s", "-S",          "-i",
                                          "--max-time", "10", "--path-as-is"};
    // Extra options must go before the URL, which is always the last argument.
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(url(path));
    return runTool(arguments);
  }

  const std::string catalog = dir / "catalog";
  HttpServerConfig config;
  // Forwards to the fixture's event log, so logged() sees whatever the server wrote.
  RecordingProgram program{log};
  HttpServer server;
};

TEST_F(HttpServerTest, RootAndIndexHtmServeTheIndexPage) {
  start();
  // Both the root and /index.htm must answer with the catalog's index.html.
  for (const char* path : {"/", "/index.htm"}) {
    const ToolOutput out = curl(path);
    EXPECT_EQ(out.exitCode, 0) << out.text;
    EXPECT_THAT(out.text, HasSubstr("HTTP/1.1 200 OK")) << path;
    EXPECT_THAT(out.text, HasSubstr("Content-Type: text/html")) << path;
    EXPECT_THAT(out.text, HasSubstr("Cache-Control: no-cache")) << path;
    EXPECT_THAT(out.text, HasSubstr("Pragma: no-cache")) << path;
    EXPECT_THAT(out.text, HasSubstr(std::string("Server: ") + Software)) << path;
    // The body must follow the blank line that ends the headers, byte for byte.
    EXPECT_TRUE(out.text.ends_with("\r\n\r\n<html>catalog index</html>")) << out.text;
  }
}

TEST_F(HttpServerTest, ListFileAndBaseInSubFolderWithWget) {
  start();
  const std::string listCopy = dir / "drweb32.lst";
  // -S makes wget print the response headers, and the Content-Type check reads them from the tool
  // output.
  ToolOutput out = runTool({"wget", "-q", "-S", "-T", "10", "-O", listCopy, url("/drweb32.lst")});
  EXPECT_EQ(out.exitCode, 0) << out.text;
  // With no MIME table configured, the list file goes out with this generic type.
  EXPECT_THAT(out.text, HasSubstr("Content-Type: application/untyped-data"));
  EXPECT_EQ(test::readFile(listCopy), "[Files]\ndrwtoday.vdb\n");

  const std::string baseCopy = dir / "drwtoday.vdb";
  out = runTool({"wget", "-q", "-T", "10", "-O", baseCopy, url("/bases/drwtoday.vdb")});
  EXPECT_EQ(out.exitCode, 0) << out.text;
  EXPECT_EQ(test::readFile(baseCopy), "today's base");
}

TEST_F(HttpServerTest, MimeTableTypesReachTheClient) {
  auto table = std::make_shared<MimeTable>();
  // A type set for .vdb through the table slot must replace the generic type the server sends for
  // bases.
  table->set(".vdb", "application/drweb");
  auto slot = std::make_shared<MimeTableSlot>();
  slot->set(table);
  config.catalog.mimeTable = slot;
  start();
  EXPECT_THAT(curl("/bases/drwtoday.vdb").text, HasSubstr("Content-Type: application/drweb"));
}

// Small files go out from memory, larger ones by sendfile: both ways, and the sizes at the
// border between them, must give the file byte for byte.
TEST_F(HttpServerTest, FilesOfEverySizeArriveByteForByte) {
  // A fixed seed means a failure repeats with the same bytes.
  std::mt19937 random(42);
  // The sizes are empty, one byte, exactly 64 KiB, one byte past that, and 5 MiB. The pair around
  // 65536 straddles the border between the two sending paths.
  const std::vector<std::size_t> sizes = {0, 1, 64 * 1024, 64 * 1024 + 1, 5 * 1024 * 1024};
  for (const std::size_t size : sizes) {
    std::string content(size, '\0');
    for (char& c : content)
      c = static_cast<char>(random());
    test::writeFile(catalog + "/bases/" + std::to_string(size) + ".vdb", content);
  }
  start();
  for (const std::size_t size : sizes) {
    const std::string name = std::to_string(size) + ".vdb";
    const std::string copy = dir / name;
    const ToolOutput out = runTool(
        {"curl", "-s", "-S", "--fail", "--max-time", "30", "-o", copy, url("/bases/" + name)});
    EXPECT_EQ(out.exitCode, 0) << name << ": " << out.text;
    // EXPECT_TRUE with == is used so that a mismatch does not print megabytes of content.
    EXPECT_TRUE(test::readFile(copy) == test::readFile(catalog + "/bases/" + name))
        << "the copy of " << name << " differs";
  }
}

TEST_F(HttpServerTest, KeepAliveReusesTheConnection) {
  start();
  // Two URLs in one curl run. With -v, curl reports reusing the connection only if the server kept
  // it open after the first answer.
  const ToolOutput out = runTool({"curl", "-s", "-v", "--max-time", "10", "-o", "/dev/null", "-o",
                                  "/dev/null", url("/drweb32.lst"), url("/bases/drwtoday.vdb")});
  EXPECT_EQ(out.exitCode, 0) << out.text;
  EXPECT_THAT(out.text, HasSubstr("Re-using existing connection"));
}

TEST_F(HttpServerTest, HeadAnswersHeadersOnly) {
  start();
  const ToolOutput out = curl("/drweb32.lst", {"-I"});
  EXPECT_EQ(out.exitCode, 0) << out.text;
  // 21 is the length of "[Files]\ndrwtoday.vdb\n": 7 + 1 + 12 + 1.
  EXPECT_THAT(out.text, HasSubstr("Content-Length: 21"));
  EXPECT_THAT(out.text, Not(HasSubstr("[Files]")));
}

TEST_F(HttpServerTest, OtherMethodsAndBodiesAreRefused) {
  start();
  // A POST and a PUT get 405 with an Allow header listing GET and HEAD. A GET that carries a body
  // gets 413 instead.
  ToolOutput out = curl("/drweb32.lst", {"-X", "POST", "--data", "x=1"});
  EXPECT_THAT(out.text, HasSubstr("HTTP/1.1 405"));
  EXPECT_THAT(out.text, HasSubstr("Allow: GET, HEAD"));
  out = curl("/drweb32.lst", {"-X", "PUT"});
  EXPECT_THAT(out.text, HasSubstr("HTTP/1.1 405"));
  out = curl("/drweb32.lst", {"-X", "GET", "--data-binary", "abc"});
  EXPECT_THAT(out.text, HasSubstr("HTTP/1.1 413"));
}

TEST_F(HttpServerTest, PathsOutsideTheCatalogAreNotFound) {
#ifndef _WIN32 // Wine makes no symbolic links
  // The link's name is inside the catalog but it points outside, so it must still be refused.
  std::filesystem::create_symlink(dir / "secret.txt", catalog + "/leak.txt");
#endif
  start();
  // Plain, encoded and mixed dot segments, a backslash, a drive letter, a double slash and an
  // encoded NUL must all end as 404.
  for (const char* path :
       {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/..\\secret.txt",
        "/C:/secret.txt", "//etc/passwd", "/leak.txt", "/drweb32.lst%00"}) {
    const ToolOutput out = curl(path);
    EXPECT_THAT(out.text, HasSubstr("HTTP/1.1 404")) << path;
    EXPECT_THAT(out.text, Not(HasSubstr("outside"))) << path;
  }
}

TEST_F(HttpServerTest, UpdateCommandReachesTheProgram) {
  start();
  // The command's answer ends the response body; the password follows the @.
  EXPECT_TRUE(curl("/:updatenow@wrong").text.ends_with("BAD PASSWORD!!!"));
  EXPECT_EQ(program.updates, 0);
  EXPECT_TRUE(curl("/:updatenow@s3cret").text.ends_with("Accepted ok."));
  EXPECT_EQ(program.updates, 1);
}

// Guessing the password: each wrong one is logged with the address, never the password; the
// fifth within a minute closes the commands to that address, while another address is still
// answered.
TEST_F(HttpServerTest, WrongPasswordsFromOneAddressAreThrottled) {
  start();
  // Five different wrong guesses, each answered as a bad password.
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(curl("/:updatenow@guess" + std::to_string(i)).text.ends_with("BAD PASSWORD!!!"));
  // After the fifth guess even the right password is refused, and updates stays 0.
  EXPECT_TRUE(curl("/:updatenow@s3cret").text.ends_with("BAD PASSWORD!!!")) << "blocked without a check";
  // While the address is blocked, any command gets the same refusal.
  EXPECT_TRUE(curl("/:version").text.ends_with("BAD PASSWORD!!!"));
  EXPECT_EQ(program.updates, 0);
  EXPECT_TRUE(curl("/:updatenow@s3cret", {"--interface", "127.0.0.2"}).text.ends_with("Accepted ok."));
  EXPECT_EQ(program.updates, 1);
  EXPECT_TRUE(curl("/drweb32.lst").text.ends_with("drwtoday.vdb\n")) << "files are still served";

  const std::vector<std::string> lines = logged();
  // One line per wrong guess naming the address, plus a single line announcing the block.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Неверный пароль команды обновления с адреса 127.0.0.1."), 5);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Адрес 127.0.0.1 заблокирован на минуту: 5 неверных паролей за минуту."),
            1);
  // None of the guessed passwords may appear in the log.
  for (const std::string& line : lines) EXPECT_THAT(line, Not(HasSubstr("guess")));
}

TEST_F(HttpServerTest, WithoutAPasswordCommandsAreOff) {
  // An empty password turns commands off. start logs that, and command requests get the disabled
  // reply.
  config.catalog.commandPassword.clear();
  start();
  EXPECT_THAT(logged(), ::testing::Contains("Команды VexCommands отключены: не задан пароль на управление."));
  EXPECT_THAT(curl("/:updatenow@").text, HasSubstr("this feature disabled or busy now"));
  EXPECT_EQ(program.updates, 0);
}

TEST_F(HttpServerTest, DetailedLogWritesOneLinePerRequest) {
  config.catalog.detailedLog = true;
  start();
  curl("/drweb32.lst");
  curl("/missing.vdb");
  // setDetailedLog switches logging on a running server, so the third request must add no line.
  server.setDetailedLog(false);
  curl("/drweb32.lst");
  const std::vector<std::string> lines = logged();
  // The test expects start itself to log nothing here, so two lines means one per request while
  // the detailed log was on.
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  // 21 is the list file's size. systemPath gives the file part in the system's separators.
  EXPECT_EQ(lines[0], "Отвечаем на запрос /drweb32.lst: код 200, размер 21, тип "
                      "'application/untyped-data', файл '" +
                          catalog + test::systemPath("/drweb32.lst") + "'.");
  EXPECT_THAT(lines[1], HasSubstr("Отвечаем на неверный запрос /missing.vdb: код 404"));
}

TEST_F(HttpServerTest, ConnectionLimitRefusesUntilAClientLeaves) {
  // Two silent clients take both slots, so a third connection is over the limit.
  config.maxConnections = 2;
  start();
  SilentClient first(config.port), second(config.port);
  ASSERT_TRUE(first.connected && second.connected);
  const ToolOutput refused = curl("/drweb32.lst", {"--max-time", "5"});
  // curl exit 52 is an empty reply and 56 a receive failure. Either one shows the connection was
  // dropped without being served.
  EXPECT_THAT(refused.exitCode, AnyOf(52, 56)) << refused.text; // empty reply or reset
  EXPECT_THAT(refused.text, Not(HasSubstr("[Files]")));

  first.close();
  second.close();
  ToolOutput accepted;
  // The server may notice the closed sockets only after a moment, so the test retries up to 20
  // times, 100 ms apart: about two seconds in all.
  for (int attempt = 0; attempt < 20; ++attempt) {
    accepted = curl("/drweb32.lst");
    if (accepted.exitCode == 0) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(accepted.exitCode, 0) << accepted.text;
  EXPECT_THAT(accepted.text, HasSubstr("[Files]"));
}

TEST_F(HttpServerTest, TakenPortFailsWithARedLine) {
  const platform::SocketHandle taken = platform::openSocket(AF_INET, SOCK_STREAM);
  sockaddr_in address = test::loopbackAddress(config.port);
  // Binding the same port on any address makes the server's own bind fail.
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(taken, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(taken, 1), 0);

  EXPECT_FALSE(server.start(config, program));
  EXPECT_FALSE(server.running());
  const std::vector<Line> lines = loggedLines();
  // The failure must produce exactly one line: an error at level 3 naming the port and the reason.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].kind, kind::Error);
  EXPECT_EQ(lines[0].level, 3);
  EXPECT_THAT(lines[0].text, HasSubstr("Невозможно запустить HTTP сервер на порту " +
                                       std::to_string(config.port) + ": "));
  EXPECT_THAT(lines[0].text, HasSubstr("адрес уже используется."));
  platform::closeSocket(taken);
}

TEST_F(HttpServerTest, StopFreesThePort) {
  start();
  server.stop();
  EXPECT_FALSE(server.running());
  // After stop nothing listens, so curl must fail. The following start on the same port must then
  // serve again.
  EXPECT_NE(runTool({"curl", "-s", "--max-time", "3", url("/")}).exitCode, 0);
  start();
  EXPECT_EQ(curl("/").exitCode, 0);
}

} // namespace
} // namespace vex
