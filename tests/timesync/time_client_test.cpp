#include "timesync/time_client.h"

#include "scripted_time_server.h"
#include "support/loopback_servers.h"
#include "support/posix_only.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

namespace vex {
namespace {

using ::testing::HasSubstr;
using test::ReplyFields;
using test::ScriptedTimeServer;

const platform::SystemClock& clock() { return platform::systemClock(); }

TimeQuery loopbackQuery(int port, std::optional<SocksProxy> proxy = std::nullopt) {
  return {"127.0.0.1", port, std::move(proxy)};
}

// Relies on guaranteed copy elision, as ScriptedTimeServer holds an atomic and a thread bound to
// this and can be neither copied nor moved. fields is captured by value, so each request gets a
// reply built afresh with the current wall clock.
ScriptedTimeServer replying(const ReplyFields& fields) {
  return ScriptedTimeServer([fields](const auto&) { return test::serverReply(fields); });
}

class TimeServerPeers : public ::testing::Test {
protected:
  test::ScratchDir dir;
};

TEST_F(TimeServerPeers, BothProtocolsReadChronysTime) {
  const test::LoopbackPeer chrony = test::startChrony(dir.path());
  for (const TimeProtocol protocol : {TimeProtocol::Sntp, TimeProtocol::Ntp}) {
    const TimeAnswer answer = askTimeServer(loopbackQuery(chrony.port()), protocol, true, clock());
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_NEAR(answer.serverTime, test::wallClockNow(), 2.0);
  }
}

// The checks of the NTP exchange, and that the SNTP exchange makes none of them.
TEST_F(TimeServerPeers, NtpRefusesRepliesThatSntpAccepts) {
  struct Case {
    const char* name;
    ReplyFields fields;
    const char* ntpError;
  };
  // Each case breaks one NTP check, and each gets its own server, so every exchange meets only
  // that case's reply.
  const std::vector<Case> cases = {
      {"stratum 0", {.stratum = 0}, "stratum) сервера времени: 0"},
      {"stratum 16", {.stratum = 16}, "stratum) сервера времени: 16"},
      {"client mode", {.mode = 3}, "не от сервера времени (режим 3)"},
      {"leap indicator 3", {.leap = 3}, "не синхронизирован"},
      {"zero receive time", {.zeroReceive = true}, "нет отметок времени"},
      {"zero transmit time", {.zeroTransmit = true}, "нет отметок времени"},
  };
  for (const Case& c : cases) {
    const ScriptedTimeServer server = replying(c.fields);
    const TimeAnswer ntp = askTimeServer(loopbackQuery(server.port()), TimeProtocol::Ntp, false, clock());
    EXPECT_FALSE(ntp.ok) << c.name;
    EXPECT_THAT(ntp.error, HasSubstr(c.ntpError)) << c.name;
    const TimeAnswer sntp = askTimeServer(loopbackQuery(server.port()), TimeProtocol::Sntp, false, clock());
    EXPECT_TRUE(sntp.ok) << c.name << ": " << sntp.error;
  }
  // A well-formed reply passes both.
  const ScriptedTimeServer server = replying({});
  EXPECT_TRUE(askTimeServer(loopbackQuery(server.port()), TimeProtocol::Ntp, false, clock()).ok);
}

TEST_F(TimeServerPeers, AShortReplyFailsBothProtocols) {
  // serverReply builds a full message and then cuts it to 47 bytes, one short of the length both
  // exchanges require.
  const ScriptedTimeServer server = replying({.size = 47});
  for (const TimeProtocol protocol : {TimeProtocol::Sntp, TimeProtocol::Ntp}) {
    const TimeAnswer answer = askTimeServer(loopbackQuery(server.port()), protocol, false, clock());
    EXPECT_FALSE(answer.ok);
    EXPECT_THAT(answer.error, HasSubstr("короче 48 байт (47)"));
  }
}

TEST_F(TimeServerPeers, SafeModeRefusesATimeMoreThanAnHourAway) {
  struct Case {
    double offsetMinutes;
    bool safe;
    bool accepted;
  };
  // The limit is 3600 seconds either way: 59 minutes is 3540 s and passes, 61 minutes is 3660 s
  // and fails in safe mode, and 600 minutes passes only because safe is off.
  const std::vector<Case> cases = {
      {59, true, true}, {-59, true, true}, {61, true, false}, {-61, true, false}, {600, false, true},
  };
  for (const Case& c : cases)
    for (const TimeProtocol protocol : {TimeProtocol::Sntp, TimeProtocol::Ntp}) {
      // offsetSeconds is fixed in the reply function when the server is made, so each case and
      // protocol needs its own server.
      const ScriptedTimeServer server = replying({.offsetSeconds = c.offsetMinutes * 60});
      const TimeAnswer answer = askTimeServer(loopbackQuery(server.port()), protocol, c.safe, clock());
      EXPECT_EQ(answer.ok, c.accepted) << c.offsetMinutes << " min, safe " << c.safe << ": " << answer.error;
      if (answer.ok)
        EXPECT_NEAR(answer.serverTime, test::wallClockNow() + c.offsetMinutes * 60, 2.0);
      else
        EXPECT_THAT(answer.error, HasSubstr("больше допустимых 3600 с"));
    }
}

TEST_F(TimeServerPeers, AServerThatDoesNotAnswerFailsAfterTheTimeOut) {
  // An empty reply makes serve send nothing back, so the client waits out its whole time-out.
  const ScriptedTimeServer silent([](const auto&) { return std::vector<std::uint8_t>{}; });
  const auto started = std::chrono::steady_clock::now();
  const TimeAnswer answer = askTimeServer(loopbackQuery(silent.port()), TimeProtocol::Sntp, false, clock());
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "нет ответа от 127.0.0.1:" + std::to_string(silent.port()) + " за 5000 мс");
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4900));
}

// No one listens on the free port, so the datagram is refused at once and the error must come well
// before the 5-second time-out.
TEST_F(TimeServerPeers, AClosedPortFailsAtOnceWithItsAddress) {
  SKIP_UNDER_WINE(test::NoDatagramRefusals);
  const int port = test::freeLoopbackPort();
  const auto started = std::chrono::steady_clock::now();
  const TimeAnswer answer = askTimeServer(loopbackQuery(port), TimeProtocol::Ntp, false, clock());
  EXPECT_FALSE(answer.ok);
  EXPECT_THAT(answer.error, HasSubstr("127.0.0.1:" + std::to_string(port)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST_F(TimeServerPeers, Socks5RelaysTheExchangeToChrony) {
  const test::LoopbackPeer chrony = test::startChrony(dir.path());
  // dante carries UDP relays, unlike microsocks below, so the whole exchange goes through it.
  const test::LoopbackPeer dante = test::startDante(dir.path());
  SocksProxy proxy;
  proxy.host = "127.0.0.1";
  proxy.port = dante.port();
  // By address, and by a name that the proxy resolves.
  for (const std::string host : {"127.0.0.1", "localhost"})
    for (const TimeProtocol protocol : {TimeProtocol::Sntp, TimeProtocol::Ntp}) {
      const TimeAnswer answer = askTimeServer({host, chrony.port(), proxy}, protocol, true, clock());
      ASSERT_TRUE(answer.ok) << host << ": " << answer.error;
      EXPECT_NEAR(answer.serverTime, test::wallClockNow(), 2.0);
    }
}

TEST_F(TimeServerPeers, Socks4CannotCarryDatagramsAndSendsNothing) {
  const ScriptedTimeServer server = replying({});
  for (const auto version : {SocksProxy::Version::Socks4, SocksProxy::Version::Socks4a}) {
    SocksProxy proxy;
    proxy.version = version;
    proxy.host = "127.0.0.1";
    // No proxy listens on this port, so the Socks4 error shows the refusal comes before any
    // connection; requests() staying 0 below shows nothing reached the server.
    proxy.port = test::freeLoopbackPort();
    const TimeAnswer answer = askTimeServer(loopbackQuery(server.port(), proxy), TimeProtocol::Sntp, false, clock());
    EXPECT_FALSE(answer.ok);
    EXPECT_THAT(answer.error, HasSubstr(versionName(version) + " не передает UDP-пакеты"));
  }
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(TimeServerPeers, ProxyLoginAndRefusalsAreReported) {
  // The proxy is started with a user name and password; the cases offer the right password, a
  // wrong one, and no login at all.
  const test::LoopbackPeer microsocks = test::startMicrosocks("tick", "t0ck");
  const ScriptedTimeServer server = replying({});
  struct Case {
    const char* name;
    bool authenticate;
    const char* password;
    const char* error;
  };
  // microsocks carries TCP only: once logged in, the relay itself is refused.
  const std::vector<Case> cases = {
      {"right password", true, "t0ck", "отказал в UDP-ретрансляторе: команда не поддерживается"},
      {"wrong password", true, "tack", "не принял имя пользователя и пароль"},
      {"no login offered", false, "", "требует имя и пароль"},
  };
  for (const Case& c : cases) {
    SocksProxy proxy;
    proxy.host = "127.0.0.1";
    proxy.port = microsocks.port();
    proxy.authenticate = c.authenticate;
    proxy.user = "tick";
    proxy.password = c.password;
    const TimeAnswer answer = askTimeServer(loopbackQuery(server.port(), proxy), TimeProtocol::Sntp, false, clock());
    EXPECT_FALSE(answer.ok) << c.name;
    EXPECT_THAT(answer.error, HasSubstr("прокси-сервер 127.0.0.1:" + std::to_string(microsocks.port())))
        << c.name;
    EXPECT_THAT(answer.error, HasSubstr(c.error)) << c.name;
  }
  // Every case fails at the proxy, so no datagram ever reaches the scripted server.
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(TimeServerPeers, AProxyThatIsNotThereIsNamed) {
  SocksProxy proxy;
  proxy.host = "127.0.0.1";
  proxy.port = test::freeLoopbackPort();
  // Port 123 is never contacted: the missing proxy fails the exchange first, and the error names
  // the proxy's address.
  const TimeAnswer answer = askTimeServer(loopbackQuery(123, proxy), TimeProtocol::Sntp, false, clock());
  EXPECT_FALSE(answer.ok);
  EXPECT_THAT(answer.error, HasSubstr("прокси-сервер: нет соединения с 127.0.0.1:" + std::to_string(proxy.port)));
}

TEST_F(TimeServerPeers, AlternativeClientChecksTheStratumOnlyWhenAsked) {
  struct Case {
    ReplyFields fields;
    bool checkStratum;
    bool accepted;
  };
  // checkStratum governs only the stratum: leap 3 is accepted even with the check on, while client
  // mode and a zero transmit time fail regardless.
  const std::vector<Case> cases = {
      {{}, true, true},
      {{.stratum = 0}, true, false},
      {{.stratum = 0}, false, true},
      {{.leap = 3}, true, true},
      {{.mode = 3}, false, false},
      {{.zeroTransmit = true}, false, false},
  };
  for (const Case& c : cases) {
    const ScriptedTimeServer server = replying(c.fields);
    std::vector<std::string> steps;
    const TimeAnswer answer = askTimeServerAlternative(
        loopbackQuery(server.port()), c.checkStratum, clock(),
        [&steps](const std::string& text) { steps.push_back(text); });
    EXPECT_EQ(answer.ok, c.accepted) << "stratum " << c.fields.stratum << ", mode " << c.fields.mode << ": " << answer.error;
    ASSERT_FALSE(steps.empty());
    // The first step reported is the connection to the server, whatever the outcome.
    EXPECT_EQ(steps.front(), "Соединение с 127.0.0.1:" + std::to_string(server.port()));
  }
}

// A proxy whose answers are given bytes, in order.
Socks5Link answeringLink(std::vector<std::uint8_t>& answers) {
  // send accepts any bytes; receive hands out the next count bytes of answers and removes them,
  // failing once fewer remain than asked. answers is held by reference, so it must outlive the
  // link and can be refilled between calls.
  Socks5Link link;
  link.send = [](std::span<const std::uint8_t>) { return true; };
  link.receive = [&answers](std::size_t count) -> std::optional<std::vector<std::uint8_t>> {
    if (answers.size() < count) return std::nullopt;
    std::vector<std::uint8_t> bytes(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(count));
    answers.erase(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(count));
    return bytes;
  };
  std::string error;
  link.proxy = resolve("127.0.0.1", 1080, SOCK_STREAM, true, error).at(0);
  return link;
}

// The client would send its request to port 0 and wait for the answer until the time-out.
TEST(Socks5Relay, APortOfZeroNamesNoRelay) {
  // The two answers differ only in their last two bytes: with both zero associateUdp refuses the
  // relay, otherwise it returns the relay endpoint expected below.
  std::vector<std::uint8_t> answers = {5, 0, 0, 1, 198, 51, 100, 7, 0, 0};
  const Socks5Link link = answeringLink(answers);
  std::string error;
  EXPECT_FALSE(associateUdp(link, link.proxy, error));
  EXPECT_EQ(error, "прокси-сервер 127.0.0.1:1080 не назвал адрес ретранслятора");

  answers = {5, 0, 0, 1, 198, 51, 100, 7, 0x9C, 0x40};
  error.clear();
  const std::optional<Endpoint> relay = associateUdp(link, link.proxy, error);
  ASSERT_TRUE(relay) << error;
  EXPECT_EQ(relay->text, "198.51.100.7:40000");
}

} // namespace
} // namespace vex
