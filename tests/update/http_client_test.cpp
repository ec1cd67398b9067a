#include "update/http_client.h"

#include "platform/sockets.h"

#include "http_client_fixture.h"
#include "support/scoped_env.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace vex {
namespace {

using Line = test::RecordingUiPort::LogLine;
using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::vector<Line> info(const std::vector<std::string>& texts) {
  std::vector<Line> lines;
  for (const auto& text : texts)
    lines.push_back({text, kind::NoError, 1});
  return lines;
}

// The dump of a plain answer of the scripted server to GET /record.
std::vector<Line> recordDump(const std::string& url, int port) {
  return info({"+--+ Файловый запрос.",
               "Запрос: URL = " + url + ".",
               "Запрос: HTTP 1.1 = 0.",
               "Запрос: Host = 127.0.0.1:" + std::to_string(port) + ".",
               "Запрос: UserAgent = Vexbase test.",
               "Запрос: Connection = keep-alive.",
               "Запрос: CacheControl = no-cache.",
               "Запрос: ProxyConnection = .",
               "Запрос: Method = GET.",
               "Запрос: Range = .",
               "Запрос: From = .",
               "Ответ: HTTP 1.1 = 0.",
               "Ответ: Server = VexTest/1.0.",
               "Ответ: Connection = close.",
               "Ответ: ProxyConnection = .",
               "Ответ: Keep-Alive = 0.",
               "Ответ: CacheControl = no-store.",
               "Ответ: Текст ответа = 200 OK.",
               "Ответ: Код ответа = 200.",
               "Ответ: Location = .",
               "Ответ: ContentType = text/plain.",
               "Ответ: ContentVersion = .",
               "Ответ: ContentEncoding = .",
               "Ответ: ContentLanguage = ru.",
               "Ответ: ContentLength = 9.",
               "Ответ: ContentRangeStart = 0.",
               "Ответ: ContentRangeEnd = 0.",
               "Ответ: ContentRangeInstanceLength = 0.",
               "Ответ: AcceptRanges = bytes.",
               "+--+ Конец запроса."});
}

std::vector<Line> reportHead(const std::string& type, const std::string& message) {
  return info({"Ниже представлена инфорация об ошибке при обновлении.", "---",
               "Тип ошибки: " + type + ".", "Внутреннее сообщение об ошибке: " + message + "."});
}

std::vector<Line> reportTail() { return info({"---", "Конец информации об ошибке обновления."}); }

std::vector<Line> joined(std::initializer_list<std::vector<Line>> parts) {
  std::vector<Line> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(HttpClientTest, FetchedFileIsDumpedWithTheRequestAndTheResponse) {
  const std::string url = server.url("/record");
  EXPECT_EQ(fetch(url), 9);
  EXPECT_EQ(test::readFile(target), "recorded\n");
  EXPECT_EQ(transferLog(), recordDump(url, server.port()));
}

// A mirror that hands out a cookie gets it back with the files that follow, though every
// transfer starts from a new handle.
TEST_F(HttpClientTest, CookiesOfAMirrorTravelWithTheNextRequests) {
  fetch(server.url("/cookie"));
  fetch(server.url("/record"));
  fetch(server.url("/record"));
  const std::string sent = requests();
  const std::size_t first = sent.find("GET /record");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(sent.find("Cookie: mirror=vex"), sent.find("Cookie: mirror=vex", first)) << sent;
  EXPECT_NE(sent.find("Cookie: mirror=vex", sent.find("GET /record", first + 1)), std::string::npos) << sent;
}

TEST_F(HttpClientTest, StatusBarShowsTheSizeAndThePercentage) {
  fetch(server.url("/record"));
  EXPECT_EQ(bar.calls,
            (std::vector<std::string>{"begin:9", "0:Получение файла размером 9 байт", "progress:9",
                                      "1:Получено 9 из 9 байт (100.0%)", "end", "0:Файл получен"}));
}

TEST_F(HttpClientTest, BodyWithoutLengthGetsNoPercentage) {
  EXPECT_EQ(fetch(server.url("/unsized")), 5000);
  EXPECT_EQ(test::readFile(target), std::string(5000, 'u'));
  EXPECT_EQ(client.lastExchange().contentLength, -1);
  ASSERT_GE(bar.calls.size(), 4u);
  EXPECT_EQ(bar.calls.front(), "begin:0");
  EXPECT_EQ(bar.calls[1], "0:Получение файла размером 0 байт");
  EXPECT_THAT(bar.calls, Contains("progress:5000"));
  EXPECT_THAT(bar.calls, Not(Contains(StartsWith("1:"))));
  EXPECT_EQ(bar.calls.back(), "0:Файл получен");
}

TEST_F(HttpClientTest, RequestUsesTheChosenProtocolVersion) {
  settings.http11 = false;
  fetch(server.url("/record"));
  EXPECT_FALSE(client.lastExchange().requestHttp11);
  settings.http11 = true;
  fetch(server.url("/record"));
  EXPECT_TRUE(client.lastExchange().requestHttp11);
  EXPECT_THAT(requests(),
              AllOf(HasSubstr("GET /record HTTP/1.0\n"), HasSubstr("GET /record HTTP/1.1\n")));
}

TEST_F(HttpClientTest, NoCacheHeadersFollowTheSetting) {
  settings.noCache = true;
  fetch(server.url("/record"));
  EXPECT_THAT(requests(),
              AllOf(HasSubstr("\nCache-Control: no-cache\n"), HasSubstr("\nPragma: no-cache\n"),
                    HasSubstr("\nAccept: text/html, */*\n")));

  test::writeFile(record, "");
  settings.noCache = false;
  fetch(server.url("/record"));
  EXPECT_THAT(requests(), AllOf(Not(HasSubstr("Cache-Control")), Not(HasSubstr("Pragma")),
                                HasSubstr("\nAccept: text/html, */*\n")));
  EXPECT_EQ(client.lastExchange().cacheControl, "");
}

TEST_F(HttpClientTest, UserAgentIsSent) {
  fetch(server.url("/record"));
  EXPECT_THAT(requests(), HasSubstr("\nUser-Agent: Vexbase test\n"));
}

TEST_F(HttpClientTest, ServerBasicAuthentication) {
  settings.serverAuth = true;
  settings.serverUser = "vex";
  settings.serverPassword = "server-secret";
  EXPECT_EQ(fetch(server.url("/auth")), 8);
  EXPECT_EQ(test::readFile(target), "welcome\n");

  settings.serverPassword = "guess";
  const HttpError wrong = fetchError(server.url("/auth"));
  EXPECT_EQ(wrong.kind(), HttpError::Kind::Http);
  EXPECT_EQ(wrong.code(), 401);
  EXPECT_STREQ(wrong.what(), "401 Unauthorized");

  settings.serverAuth = false;
  EXPECT_EQ(fetchError(server.url("/auth")).code(), 401);
}

TEST_F(HttpClientTest, MissingFileIsReportedWithTheExchangeAndTheAddress) {
  const std::string url = server.url("/status/404");
  const HttpError error = fetchError(url);
  EXPECT_EQ(error.kind(), HttpError::Kind::Http);
  EXPECT_EQ(error.code(), 404);
  EXPECT_STREQ(error.what(), "404 Not Found");
  EXPECT_EQ(test::readFile(target), "") << "an error page is not the file";
  EXPECT_EQ(transferLog(), std::vector<Line>{}) << "a failed transfer does not dump by itself";

  report(error, url);
  const std::vector<Line> lines = transferLog();
  ASSERT_EQ(lines.size(), 4u + 30u + 1u + 2u);
  EXPECT_EQ(std::vector<Line>(lines.begin(), lines.begin() + 4),
            reportHead("EHttpProtocolError", "404 Not Found"));
  EXPECT_EQ(lines[4].text, "+--+ Файловый запрос.");
  EXPECT_THAT(lines, Contains(Line{"Ответ: Текст ответа = 404 Not Found.", kind::NoError, 1}));
  EXPECT_THAT(lines, Contains(Line{"Ответ: Код ответа = 404.", kind::NoError, 1}));
  EXPECT_EQ(lines[33].text, "+--+ Конец запроса.");
  EXPECT_EQ(lines[34],
            (Line{"файл '" + url + "' отсутствует на сервере (HTTP 404).", kind::Error, 3}));
  EXPECT_EQ(std::vector<Line>(lines.begin() + 35, lines.end()), reportTail());
}

TEST_F(HttpClientTest, ForbiddenFileIsReportedWithTheQueueEntry) {
  const HttpError error = fetchError(server.url("/status/403"));
  EXPECT_EQ(error.code(), 403);
  report(error, "drweb32.dws");
  const std::vector<Line> lines = transferLog();
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines, Contains(Line{"Ответ: Код ответа = 403.", kind::NoError, 1}));
  EXPECT_EQ(
      lines[lines.size() - 3],
      (Line{"Доступ запрещен. Файл 'drweb32.dws' не будет получен (HTTP 403).", kind::Error, 3}));
}

TEST_F(HttpClientTest, OtherHttpErrorNamesCodeTextAndFile) {
  const HttpError error = fetchError(server.url("/status/500"));
  report(error, "drweb32.vdb");
  const std::vector<Line> lines = transferLog();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[lines.size() - 3],
            (Line{"Ошибка #500 '500 Internal Server Error' при получении файла 'drweb32.vdb'.",
                  kind::Error, 3}));
}

// Mirrors move: the redirect is followed, here to a port where nothing listens.
TEST_F(HttpClientTest, RedirectIsFollowed) {
  const HttpError error = fetchError(server.url("/moved"));
  EXPECT_EQ(error.kind(), HttpError::Kind::Socket);
  EXPECT_EQ(error.code(), platform::ConnectionRefused);
}

TEST_F(HttpClientTest, StalledTransferEndsAfterTheStallTimeOut) {
  settings.stallTimeoutSeconds = 1;
  const HttpError error = fetchError(server.url("/silent"));
  EXPECT_EQ(error.kind(), HttpError::Kind::Other);
  EXPECT_THAT(error.what(), HasSubstr("1 с"));
  EXPECT_EQ(test::readFile(target), "s");
}

TEST_F(HttpClientTest, ConnectionClosedBeforeTheEndIsASocketError) {
  const HttpError error = fetchError(server.url("/short"));
  EXPECT_EQ(error.kind(), HttpError::Kind::Socket);
  EXPECT_EQ(error.code(), platform::ConnectionReset);
  EXPECT_THAT(error.what(), HasSubstr("1000 из 100000"));
  EXPECT_EQ(test::readFile(target).size(), 1000u) << "the part received stays";
  ASSERT_FALSE(bar.calls.empty());
  EXPECT_EQ(bar.calls.back(), "end");

  report(error, "drweb32.vdb");
  EXPECT_EQ(transferLog(), joined({reportHead("ESocketError", error.what()),
                                   {{"Ошибка #" + std::to_string(platform::ConnectionReset) + " 'соединение сброшено другой стороной'.",
                                     kind::Error, 3}},
                                   reportTail()}));
}

TEST_F(HttpClientTest, RangeAndKeepAliveOfAnHttp11Answer) {
  settings.http11 = true;
  EXPECT_EQ(fetch(server.url("/partial")), 10);
  const HttpExchange& exchange = client.lastExchange();
  EXPECT_TRUE(exchange.responseHttp11);
  EXPECT_TRUE(exchange.keepAlive);
  EXPECT_EQ(exchange.statusCode, 206);
  EXPECT_EQ(exchange.contentRangeStart, 10);
  EXPECT_EQ(exchange.contentRangeEnd, 19);
  EXPECT_EQ(exchange.contentRangeInstanceLength, 100);
  EXPECT_EQ(test::readFile(target), "0123456789");
}

TEST_F(HttpClientTest, ConnectionStagesAreLogged) {
  fetch(server.url("/record"));
  EXPECT_THAT(loggedLines(),
              Contains(Line{ClientStatusPrefix + "Connected to 127.0.0.1 (127.0.0.1) port " +
                                std::to_string(server.port()) + " (#0)",
                            kind::NoError, 0}));
}

class HttpStopTest : public HttpClientTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HttpStopTest, StopFlagEndsTheTransferWithinASecond) {
  std::atomic<Clock::rep> stoppedAt{0};
  std::thread stopper([&] {
    std::this_thread::sleep_for(300ms);
    stoppedAt = Clock::now().time_since_epoch().count();
    state.stopRequested = true;
  });
  const HttpError error = fetchError(server.url(GetParam()));
  const auto returnedAt = Clock::now();
  stopper.join();
  EXPECT_LT(returnedAt - Clock::time_point(Clock::duration(stoppedAt.load())), 1s);
  EXPECT_EQ(error.kind(), HttpError::Kind::Other);
  EXPECT_EQ(error.what(), StoppedText);
  ASSERT_FALSE(bar.calls.empty());
  EXPECT_EQ(bar.calls.back(), "end");
}

INSTANTIATE_TEST_SUITE_P(HttpTrickleAndSilence, HttpStopTest,
                         ::testing::Values("/trickle", "/silent"));

// Nothing listens: no peer is needed.
class HttpClientOfflineTest : public HttpClientFixture {};

TEST_F(HttpClientOfflineTest, RefusedConnectionIsASocketError) {
  const HttpError error =
      fetchError("http://127.0.0.1:" + std::to_string(test::freeLoopbackPort()) + "/x");
  EXPECT_EQ(error.kind(), HttpError::Kind::Socket);
  EXPECT_EQ(error.code(), platform::ConnectionRefused);
  EXPECT_STREQ(error.what(), "в соединении отказано");
  EXPECT_EQ(bar.calls, std::vector<std::string>{});

  report(error, "drweb32.lst");
  EXPECT_EQ(transferLog(), joined({reportHead("ESocketError", "в соединении отказано"),
                                   {{"Ошибка #" + std::to_string(platform::ConnectionRefused) + " 'в соединении отказано'.",
                                     kind::Error, 3}},
                                   reportTail()}));
}

TEST_F(HttpClientOfflineTest, FileThatCannotBeCreatedFailsBeforeAnyRequest) {
  target = dir / "missing-folder/received.tmp";
  const HttpError error = fetchError("http://127.0.0.1:1/x");
  EXPECT_EQ(error.kind(), HttpError::Kind::Other);
  EXPECT_THAT(error.what(), HasSubstr(target));
  EXPECT_EQ(loggedLines(), std::vector<Line>{});
}

// A static mirror behind tinyproxy with basic authentication.
class HttpProxyTest : public HttpClientFixture {
protected:
  HttpProxyTest() {
    settings.proxyHost = "127.0.0.1";
    settings.proxyPort = std::to_string(proxy.port());
    settings.proxyUser = "proxy-user";
    settings.proxyPassword = "proxy-secret";
  }

  std::string mirrorFolder() const {
    std::filesystem::create_directory(dir / "www");
    test::writeFile(dir / "www/drweb32.vdb", base);
    return dir / "www";
  }

  std::string base = baseContent();
  test::LoopbackPeer mirror = test::startStaticMirror(mirrorFolder());
  test::LoopbackPeer proxy = test::startTinyproxy(dir.path(), "proxy-user", "proxy-secret");

private:
  static std::string baseContent() {
    std::string bytes(300000, '\0');
    unsigned value = 12345;
    for (char& byte : bytes) {
      value = value * 1103515245u + 12345u;
      byte = static_cast<char>(value >> 16);
    }
    return bytes;
  }
};

TEST_F(HttpProxyTest, MirrorFileArrivesByteForByteAndReplacesTheOldFile) {
  settings.proxyHost.clear();
  test::writeFile(target, std::string(400000, 'o'));
  EXPECT_EQ(fetch(mirror.url("/drweb32.vdb")), 300000);
  EXPECT_TRUE(test::readFile(target) == base);
  EXPECT_EQ(client.lastExchange().contentLength, 300000);
  EXPECT_THAT(client.lastExchange().server, StartsWith("SimpleHTTP/"));
  EXPECT_EQ(bar.calls.front(), "begin:300000");
  EXPECT_EQ(
      std::vector<std::string>(bar.calls.end() - 4, bar.calls.end()),
      (std::vector<std::string>{"progress:300000", "1:Получено 300000 из 300000 байт (100.0%)",
                                "end", "0:Файл получен"}));
}

TEST_F(HttpProxyTest, RightProxyCredentialsGetTheFile) {
  settings.proxyAuth = true;
  EXPECT_EQ(fetch(mirror.url("/drweb32.vdb")), 300000);
  EXPECT_TRUE(test::readFile(target) == base);
  EXPECT_EQ(client.lastExchange().statusCode, 200);
}

TEST_F(HttpProxyTest, WrongProxyCredentialsAreRefused) {
  settings.proxyAuth = true;
  settings.proxyPassword = "guess";
  const HttpError error = fetchError(mirror.url("/drweb32.vdb"));
  EXPECT_EQ(error.kind(), HttpError::Kind::Http);
  EXPECT_THAT(error.code(), AnyOf(401, 407));
}

TEST_F(HttpProxyTest, NoProxyCredentialsGet407) {
  const HttpError error = fetchError(mirror.url("/drweb32.vdb"));
  EXPECT_EQ(error.kind(), HttpError::Kind::Http);
  EXPECT_EQ(error.code(), 407);
  EXPECT_EQ(client.lastExchange().statusCode, 407);
}

TEST_F(HttpProxyTest, ProxyPortThatIsNotANumberMeans80) {
  settings.proxyPort = "eighty";
  try {
    fetch(mirror.url("/drweb32.vdb"));
  } catch (const HttpError&) {
    // Whatever answers on port 80 here, if anything, does not matter.
  }
  EXPECT_THAT(logged(), Contains(ClientStatusPrefix + "Trying 127.0.0.1:80..."));
}

TEST_F(HttpProxyTest, EmptyProxyIgnoresTheEnvironment) {
  const test::ScopedEnv variable("http_proxy", proxy.url(""));
  settings.proxyHost.clear();
  EXPECT_EQ(fetch(mirror.url("/drweb32.vdb")), 300000);
}

TEST_F(HttpProxyTest, NoCredentialAppearsInTheLog) {
  const std::string record = dir / "requests.txt";
  const test::LoopbackPeer server = test::startPythonScript(ScriptedServer, {record});
  settings.proxyAuth = true;
  settings.serverAuth = true;
  settings.serverUser = "vex";
  settings.serverPassword = "server-secret";
  EXPECT_EQ(fetch(server.url("/auth")), 8);
  const std::string url =
      "http://url-user:url-secret@127.0.0.1:" + std::to_string(server.port()) + "/status/404";
  report(fetchError(url), url);

  const std::string masked = "http://url-user:***@127.0.0.1:" + std::to_string(server.port()) + "/status/404";
  EXPECT_THAT(logged(), Contains("Запрос: URL = " + masked + "."));
  EXPECT_THAT(logged(), Contains("файл '" + masked + "' отсутствует на сервере (HTTP 404)."));
  for (const std::string& text : logged()) {
    for (const char* secret : {"proxy-user", "proxy-secret", "server-secret", "url-secret", "Basic "})
      EXPECT_THAT(text, Not(HasSubstr(secret)));
  }
}

class HttpReportTest : public test::EngineFixture {};

TEST_F(HttpReportTest, ErrorTypesHaveTheirNames) {
  EXPECT_STREQ(HttpError(HttpError::Kind::Socket, 111, "").typeName(), "ESocketError");
  EXPECT_STREQ(HttpError(HttpError::Kind::Http, 404, "").typeName(), "EHttpProtocolError");
  EXPECT_STREQ(HttpError(HttpError::Kind::Other, 0, "").typeName(), "EVexbaseError");
}

TEST_F(HttpReportTest, AnyOtherErrorIsReportedByItsTextOnOneLine) {
  ReportUpdateError(log, kind::Error, 3, std::runtime_error("disk\r\nfull"), "drweb32.vdb",
                    nullptr);
  EXPECT_EQ(loggedLines(), joined({reportHead("Exception", "disk full"),
                                   {{"Ошибка 'disk full'.", kind::Error, 3}},
                                   reportTail()}));
}

TEST_F(HttpReportTest, SocketErrorWithoutSystemTextGivesItsOwn) {
  const HttpError error(HttpError::Kind::Socket, 0, "не удалось найти адрес сервера");
  ReportUpdateError(log, kind::Error, 3, error, "drweb32.lst", nullptr);
  EXPECT_THAT(logged(), Contains("Ошибка #0 'не удалось найти адрес сервера'."));
}

TEST_F(HttpReportTest, HttpErrorWithoutExchangeHasNoDump) {
  const HttpError error(HttpError::Kind::Http, 404, "404 Not Found");
  ReportUpdateError(log, kind::Error, 3, error,
                    "http://user:secret@mirror.example/free/drweb32.lst", nullptr);
  EXPECT_EQ(
      loggedLines(),
      joined({reportHead("EHttpProtocolError", "404 Not Found"),
              {{"файл 'http://user:***@mirror.example/free/drweb32.lst' отсутствует на сервере (HTTP 404).",
                kind::Error, 3}},
              reportTail()}));
}

} // namespace
} // namespace vex
