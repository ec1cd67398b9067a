// Transfers that fail for a passing reason are tried again: files go on from where they broke
// off when the server sends parts, start over when it does not, and a busy server is given the
// time it asks for. Failures that another attempt would only repeat are not.
#include "http_client_fixture.h"

#include "files/crc32.h"
#include "platform/sockets.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

namespace vex {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t FlakySize = 100000;

std::string flakyBody() {
  std::string body(FlakySize, '\0');
  for (std::int64_t i = 0; i < FlakySize; ++i) body[static_cast<std::size_t>(i)] = static_cast<char>(i * 7 % 251);
  return body;
}

class HttpRetryTest : public HttpClientTest {
protected:
  HttpRetryTest() { settings.retries = 3; }

  // Fetches one file as an update does, with its outcome.
  FileOutcome fetchOutcome(const std::string& path) {
    client.ConfigureHttpClient(settings);
    FileOutcome told;
    client.GetFiles({{server.url(path), target}}, nullptr,
                    [&told](std::size_t, const FileOutcome& outcome) { told = outcome; });
    return told;
  }
  std::vector<std::string> rangesAsked(const std::string& path) const {
    std::vector<std::string> ranges;
    std::istringstream lines(requests());
    bool ours = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("GET ")) {
        ours = line.starts_with("GET " + path + " ");
        if (ours) ranges.emplace_back();
      } else if (ours && line.starts_with("Range: ")) {
        ranges.back() = line.substr(7);
      }
    }
    return ranges;
  }
  std::vector<std::string> texts() const { return ui.logTexts(); }
};

// A connection that breaks half-way: the next attempt asks for the rest and goes on when the
// server sends it, and starts the file over when the server sends the whole file, a part from
// another byte, or refuses the range; a busy answer in between keeps the place. Whatever the
// server does, the file and its CRC are whole.
TEST_F(HttpRetryTest, ABrokenTransferGoesOnOrStartsOver) {
  const struct {
    const char* path;
    std::vector<std::string> ranges;
    const char* told; // what the log says of this case
    bool wentOn;      // the first attempt's bytes were kept
  } cases[] = {
      {"/flaky/part/a", {"", "bytes=50000-"}, "Повтор 1 из 3 через 1 с, с байта 50000.", true},
      {"/flaky/busy/a", {"", "bytes=50000-", "bytes=50000-"}, "Повтор 2 из 3 через 1 с, с байта 50000.", true},
      {"/flaky/whole/a", {"", "bytes=50000-"}, "Сервер не продолжает файл с места обрыва", false},
      {"/flaky/wrong/a", {"", "bytes=50000-", ""}, "Сервер прислал часть файла с байта 49000, а не с байта 50000", false},
      {"/flaky/refused/a", {"", "bytes=50000-", ""}, "416", false},
  };
  const std::string body = flakyBody();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ui.clear();
    const FileOutcome outcome = fetchOutcome(c.path);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.bytes, FlakySize);
    EXPECT_EQ(outcome.crc, crc32Of(body.data(), body.size()));
    EXPECT_TRUE(test::readFile(target) == body) << "the file differs from the one served";
    EXPECT_EQ(rangesAsked(c.path), c.ranges);
    const std::vector<std::string> lines = texts();
    EXPECT_THAT(lines, Contains(HasSubstr("Повтор 1 из 3 через 1 с, с байта 50000.")));
    EXPECT_THAT(lines, Contains(HasSubstr(c.told)));
    if (c.wentOn) {
      EXPECT_THAT(lines, Not(Contains(HasSubstr("Сервер не продолжает файл"))));
    }
  }
}

// The part kept from the broken-off attempt is looked at before the rest is asked for: when
// it is no longer there as it was written, the file starts over instead of joining the rest
// to the wrong bytes.
TEST_F(HttpRetryTest, APartChangedDuringThePauseStartsTheFileOver) {
  settings.firstRetryPause = 2s;
  const struct {
    const char* path;
    std::function<void()> change;
    const char* line;
  } cases[] = {
      {"/flaky/part/shortened", [this] { std::filesystem::resize_file(target, 20000); },
       "' после обрыва содержит 20000 байт, а не 50000: файл загружается заново."},
      {"/flaky/part/removed", [this] { std::filesystem::remove(target); },
       "' после обрыва не читается ("},
  };
  const std::string body = flakyBody();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ui.clear();
    std::filesystem::remove(target);
    // The first attempt leaves 50000 bytes and a pause of 2 s; the change comes in the pause.
    std::thread changer([&] {
      std::error_code missing;
      while (std::filesystem::file_size(target, missing) != 50000 || missing)
        std::this_thread::sleep_for(10ms);
      std::this_thread::sleep_for(300ms);
      c.change();
    });
    const FileOutcome outcome = fetchOutcome(c.path);
    changer.join();
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.crc, crc32Of(body.data(), body.size()));
    EXPECT_TRUE(test::readFile(target) == body) << "the file differs from the one served";
    EXPECT_EQ(rangesAsked(c.path), (std::vector<std::string>{"", ""}));
    EXPECT_THAT(texts(), Contains(AllOf(HasSubstr("Файл '" + target), HasSubstr(c.line))));
  }
}

// "503, come back in a second": the server gets its second, as often as the setting allows.
TEST_F(HttpRetryTest, ABusyServerIsAskedAgainAfterItsRetryAfter) {
  const struct {
    int busyAnswers;
    int retries;
    bool served;
  } cases[] = {{2, 3, true}, {3, 3, true}, {3, 2, false}, {1, 0, false}};
  int tag = 0;
  for (const auto& c : cases) {
    const std::string path = "/busy/" + std::to_string(c.busyAnswers) + "/" + std::to_string(++tag);
    SCOPED_TRACE(path + " retries " + std::to_string(c.retries));
    settings.retries = c.retries;
    const auto started = Clock::now();
    const FileOutcome outcome = fetchOutcome(path);
    const int attempts = std::min(c.busyAnswers + 1, c.retries + 1);
    EXPECT_EQ(rangesAsked(path).size(), static_cast<std::size_t>(attempts));
    EXPECT_GE(Clock::now() - started, std::chrono::seconds(attempts - 1)) << "Retry-After: 1 each time";
    EXPECT_EQ(!outcome.error, c.served);
    if (c.served) {
      EXPECT_EQ(test::readFile(target), "served at last\n");
    }
  }
}

// A missing file, a forbidden one, a refused login: another attempt gets the same answer.
TEST_F(HttpRetryTest, LastingFailuresAreNotRepeated) {
  for (const char* path : {"/status/404", "/status/403", "/auth"}) {
    SCOPED_TRACE(path);
    ui.clear();
    EXPECT_TRUE(fetchOutcome(path).error);
    EXPECT_EQ(rangesAsked(path).size(), 1u);
    EXPECT_THAT(texts(), Not(Contains(HasSubstr("Повтор"))));
  }
  EXPECT_TRUE(fetchOutcome("/status/500").error);
  EXPECT_EQ(rangesAsked("/status/500").size(), 4u) << "a server error is worth another attempt";
}

TEST_F(HttpRetryTest, StopEndsTheWaitForTheNextAttemptAtOnce) {
  settings.firstRetryPause = 30s;
  std::atomic<Clock::rep> stoppedAt{0};
  std::thread stopper([&] {
    std::this_thread::sleep_for(500ms);
    stoppedAt = Clock::now().time_since_epoch().count();
    state.stopRequested = true;
  });
  const FileOutcome outcome = fetchOutcome("/status/502");
  const auto returnedAt = Clock::now();
  stopper.join();
  EXPECT_LT(returnedAt - Clock::time_point(Clock::duration(stoppedAt.load())), 1s);
  ASSERT_TRUE(outcome.error);
  try {
    std::rethrow_exception(outcome.error);
  } catch (const HttpError& error) {
    EXPECT_EQ(error.what(), StoppedText);
  }
}

TEST(HttpErrorTest, WhichFailuresAreWorthAnotherAttempt) {
  const struct {
    HttpError error;
    bool transient;
  } cases[] = {
      {HttpError(HttpError::Kind::Socket, platform::ConnectionReset, "reset"), true},
      {HttpError(HttpError::Kind::Socket, platform::ConnectionRefused, "refused"), true},
      {HttpError(HttpError::Kind::Socket, platform::ConnectionTimedOut, "timed out"), true},
      {HttpError(HttpError::Kind::Socket, 0, "no such host"), false},
      {HttpError(HttpError::Kind::Http, 500, "500"), true},
      {HttpError(HttpError::Kind::Http, 503, "503"), true},
      {HttpError(HttpError::Kind::Http, 429, "429"), true},
      {HttpError(HttpError::Kind::Http, 404, "404"), false},
      {HttpError(HttpError::Kind::Http, 401, "401"), false},
      {HttpError(HttpError::Kind::Other, 0, "stalled", true), true},
      {HttpError(HttpError::Kind::Other, 0, "too large"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.transient(), c.transient) << c.error.what();
}

} // namespace
} // namespace vex
