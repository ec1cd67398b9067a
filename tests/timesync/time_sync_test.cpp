#include "timesync/time_sync.h"

#include "scripted_time_server.h"
#include "recording_clock.h"
#include "settings/control_inventory.h"
#include "support/engine_fixture.h"
#include "support/loopback_servers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vex {
namespace {

using Line = test::RecordingUiPort::LogLine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TimeSyncTest : public test::EngineFixture {
protected:
  TimeSyncTest() {
    settings.setChecked("nonet", true);
    settings.setText("times", "127.0.0.1");
    settings.setText("proxy", "");
  }

  TimeSyncResult run(bool testOnly, bool safe = true, bool mayAskUser = false) {
    // mayAskUser travels in the context to the clock's setUtc, which RecordingClock keeps in
    // askedUser.
    return SyncSystemTime({ui, log, translit, state, clock, mayAskUser}, settings, testOnly, safe);
  }
  bool sync(bool testOnly, bool safe = true) { return run(testOnly, safe) == TimeSyncResult::Done; }
  void useServer(int port) { settings.setText("syncport", std::to_string(port)); }

  Settings settings{controlInventory()};
  AppState state;
  test::RecordingClock clock;
};

TEST(TimeQueryFromSettings, PortsThatAreNotNumbersFallBackToTheirDefaults) {
  Settings settings{controlInventory()};
  settings.setText("times", "ntp.example.org");
  settings.setText("syncport", "abc");
  settings.setText("proxy", "");
  // A port that is not a number falls back to 123 for the time server, and an empty proxy setting
  // leaves no proxy at all.
  TimeQuery query = timeQueryFromSettings(settings);
  EXPECT_EQ(query.host, "ntp.example.org");
  EXPECT_EQ(query.port, 123);
  EXPECT_FALSE(query.proxy);

  settings.setText("proxy", "socks.example.org");
  settings.setText("socksport", "");
  // Item 2 of the socksproxy list selects Socks4a, and an empty socksport falls back to 1080.
  settings.setItemIndex("socksproxy", 2);
  settings.setText("socksuser", "anna");
  settings.setText("sockspass", "secret");
  query = timeQueryFromSettings(settings);
  ASSERT_TRUE(query.proxy);
  EXPECT_EQ(query.proxy->port, 1080);
  EXPECT_EQ(query.proxy->version, SocksProxy::Version::Socks4a);
  // Credentials go to the proxy only when the box asks for them.
  EXPECT_FALSE(query.proxy->authenticate);
  EXPECT_EQ(query.proxy->user, "");

  settings.setChecked("socksneedpass", true);
  settings.setText("socksport", "1081");
  query = timeQueryFromSettings(settings);
  EXPECT_TRUE(query.proxy->authenticate);
  EXPECT_EQ(query.proxy->user, "anna");
  EXPECT_EQ(query.proxy->password, "secret");
  EXPECT_EQ(query.proxy->port, 1081);
}

TEST(ReceivedTimeLine, NamesTheDayAndMonthAndEndsWithMilliseconds) {
  // Saturday, 12 December 2026, 23:05:09.007 UTC.
  EXPECT_EQ(receivedTimeLine(1797116709.0075, false),
            "Время, полученное с сервера: суббота, 12 декабря 2026, 23:05:09:7");
  // The fraction is shown as whole milliseconds without zero padding and cut, not rounded: 0.5 s
  // gives 500, while 0.0075 s above gives 7.
  EXPECT_EQ(receivedTimeLine(1767225600.5, false),
            "Время, полученное с сервера: четверг, 1 января 2026, 00:00:00:500");
}

TEST_F(TimeSyncTest, SuccessSetsTheClockAndLogsTheServersTime) {
  const test::LoopbackPeer chrony = test::startChrony(dir.path());
  useServer(chrony.port());
  // Items 0 and 1 of prot are the two protocols; each pass resets the UI and the recorded time so
  // its checks see only that pass.
  for (const int protocol : {0, 1}) {
    ui.clear();
    clock.set.reset();
    settings.setItemIndex("prot", protocol);
    ASSERT_TRUE(sync(false)) << ::testing::PrintToString(logged());
    ASSERT_TRUE(clock.set);
    EXPECT_NEAR(*clock.set, test::wallClockNow(), 2.0);
    const std::vector<Line> lines = loggedLines();
    // A success logs exactly three lines: the preparation, the success event naming the server,
    // and the received time, built by receivedTimeLine from the very value given to the clock.
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(logged());
    EXPECT_EQ(lines[0], (Line{"Подготовка к синхронизации времени.", kind::NoError, 0}));
    EXPECT_EQ(lines[1], (Line{"Успешно синхронизировано время с сервера 127.0.0.1.", kind::Event, 2}));
    EXPECT_EQ(lines[2], (Line{receivedTimeLine(*clock.set, false), kind::NoError, 1}));
    EXPECT_TRUE(ui.statuses().empty());
  }
}

TEST_F(TimeSyncTest, ATestNeverSetsTheClockAndLogsNothingOnSuccess) {
  const test::ScriptedTimeServer server([](const auto&) { return test::serverReply({}); });
  useServer(server.port());
  for (const bool alternative : {false, true}) {
    ui.clear();
    settings.setChecked("indyntp", alternative);
    // With testOnly the server is asked but setUtc is never called, and with either client no
    // success line is logged.
    EXPECT_TRUE(sync(true)) << ::testing::PrintToString(logged());
    EXPECT_FALSE(clock.set);
    for (const std::string& text : logged())
      EXPECT_THAT(text, ::testing::Not(HasSubstr("Успешно"))) << text;
  }
}

TEST_F(TimeSyncTest, FailureLogsTheServerAndTheReason) {
  const test::ScriptedTimeServer server(
      [](const auto&) { return test::serverReply({.offsetSeconds = 61 * 60}); });
  useServer(server.port());
  EXPECT_FALSE(sync(false, true));
  EXPECT_FALSE(clock.set);
  const std::vector<Line> lines = loggedLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], (Line{"Ошибка синхронизации времени с сервера 127.0.0.1.", kind::Error, 3}));
  EXPECT_THAT(lines[2].text, HasSubstr("Описание ошибки: время сервера отличается от часов компьютера на 3660 с"));
  EXPECT_EQ(lines[2].kind, kind::Error);
  // A failure also leaves exactly one status, where a success leaves none.
  EXPECT_THAT(ui.statuses(), ElementsAre("1:Ошибка при синхронизации времени."));

  // Without the safe check the same time is taken.
  ui.clear();
  EXPECT_TRUE(sync(false, false));
  ASSERT_TRUE(clock.set);
  EXPECT_NEAR(*clock.set, test::wallClockNow() + 61 * 60, 2.0);
}

// A clock that cannot be set (no right to) is a failure, not a success.
TEST_F(TimeSyncTest, AClockThatCannotBeSetIsAFailure) {
  const test::ScriptedTimeServer server([](const auto&) { return test::serverReply({}); });
  useServer(server.port());
  // A non-empty refusal makes setUtc fail with this text, which the log repeats as the error with
  // a full stop added.
  clock.refusal = "нет права менять системное время";
  EXPECT_FALSE(sync(false));
  EXPECT_EQ(logged().back(), "Описание ошибки: нет права менять системное время.");
}

TEST_F(TimeSyncTest, TheAlternativeClientReportsItsStepsAndLocalTime) {
  const test::ScriptedTimeServer server([](const auto&) { return test::serverReply({}); });
  useServer(server.port());
  settings.setChecked("indyntp", true);
  settings.setText("proxy", "");
  ASSERT_TRUE(sync(false)) << ::testing::PrintToString(logged());
  const std::vector<std::string> lines = logged();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "IndySNTP: Соединяемся...");
  // The alternative client's steps end with the disconnect three lines before the end, and the
  // last line gives the received time with the local flag set.
  EXPECT_EQ(lines[lines.size() - 3], "IndySNTP: Разъединяемся...");
  EXPECT_EQ(lines.back(), receivedTimeLine(*clock.set, true));
}

// A time service of the system keeps the clock: the server is asked, the clock left alone
// and the log says why, unless the user insists; a check never sets the clock either way.
TEST_F(TimeSyncTest, ATimeServiceOfTheSystemIsNotFoughtUnlessTheUserInsists) {
  const test::ScriptedTimeServer server([](const auto&) { return test::serverReply({.offsetSeconds = 30}); });
  useServer(server.port());
  const struct {
    const char* name;
    const char* service;
    bool insist, testOnly;
    TimeSyncResult result;
    bool clockSet;
  } cases[] = {
      {"no service", "", false, false, TimeSyncResult::Done, true},
      {"chronyd keeps the clock", "chronyd", false, false, TimeSyncResult::LeftToTimeService, false},
      {"systemd keeps the clock", "systemd (timedatectl: NTP=yes)", false, false, TimeSyncResult::LeftToTimeService,
       false},
      {"the user insists", "chronyd", true, false, TimeSyncResult::Done, true},
      {"a check", "chronyd", false, true, TimeSyncResult::Done, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    clock.set.reset();
    // service is what RecordingClock reports from timeService; empty means no service keeps the
    // clock.
    clock.service = c.service;
    settings.setChecked("timeforce", c.insist);
    EXPECT_EQ(run(c.testOnly), c.result) << ::testing::PrintToString(logged());
    EXPECT_EQ(clock.set.has_value(), c.clockSet);
    const std::vector<std::string> lines = logged();
    const bool deferred = c.result == TimeSyncResult::LeftToTimeService;
    // The service line, built by timeServiceLine from the settings and the service name, is logged
    // once when the run defers and never otherwise.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), timeServiceLine(settings, c.service)), deferred ? 1 : 0);
    if (deferred) {
      // Even when deferring, the server is still asked and the received time is the last line
      // logged.
      EXPECT_THAT(lines.back(), HasSubstr("Время, полученное с сервера: "));
      EXPECT_THAT(timeServiceLine(settings, c.service),
                  HasSubstr(std::string(": ") + c.service + ". Программа их не меняет; чтобы она ставила их все равно, "
                            "отметьте «Ставить часы, даже если их ведет служба системы» на странице «Синхронизация "
                            "времени»."));
    }
  }
}

// Polkit may ask for a password only where a user is there to type it.
TEST_F(TimeSyncTest, TheClockIsToldWhetherTheUserMayBeAsked) {
  const test::ScriptedTimeServer server([](const auto&) { return test::serverReply({}); });
  useServer(server.port());
  for (const bool mayAskUser : {false, true}) {
    clock.askedUser.reset();
    ASSERT_EQ(run(false, true, mayAskUser), TimeSyncResult::Done);
    EXPECT_EQ(clock.askedUser, mayAskUser);
  }
}

TEST_F(TimeSyncTest, AnUnknownProtocolItemExchangesNothing) {
  const test::ScriptedTimeServer server([](const auto&) { return test::serverReply({}); });
  useServer(server.port());
  // Item 2 of prot matches neither protocol, so the run fails before any datagram is sent.
  settings.setItemIndex("prot", 2);
  EXPECT_FALSE(sync(false));
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(logged().back(), "Описание ошибки: протокол обмена не выбран (пункт 2).");
}

// Inside an update the flag stays set; on its own the run leaves it as it found it.
TEST_F(TimeSyncTest, TheBusyFlagIsPutBackAsItWasFound) {
  for (const bool before : {false, true}) {
    state.updateInProgress = before;
    // No server listens on the free port, so the run fails, and the flag must be restored on that
    // path too.
    settings.setText("syncport", std::to_string(test::freeLoopbackPort()));
    sync(true);
    EXPECT_EQ(state.updateInProgress.load(), before);
  }
}

} // namespace
} // namespace vex
