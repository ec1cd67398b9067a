/*
 * Tests AnecdoteFile, which reads a file with a count under [config] and numbered entries under
 * [data], and returns one entry chosen by a picker the caller passes in. RandomAnecdote gives the
 * picker the count and returns the entry at the key it picks, or the Outdated text when there is
 * no file or no usable count. A file is read once per object. A file above SizeLimit is refused
 * with a single error line in the log, and threads may call at the same time.
 */
#include "extras/anecdote_file.h"

#include "support/engine_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <thread>

namespace vex {
namespace {

using ::testing::ElementsAre;

// The fixed text returned whenever no anecdote can be read.
constexpr const char* Outdated =
    "Файл анекдотов устарел: новый можно взять на странице программы и положить в ее каталог.";

class AnecdoteFileTest : public test::EngineFixture {
protected:
  // Each test works on one file under the fixture's dir.
  std::string path() const { return dir / "anecs.dat"; }
};

TEST_F(AnecdoteFileTest, TheAnecdoteOrTheOutdatedText) {
  struct Case {
    const char* what;
    std::optional<std::string> file; // none: no file at all
    int picked;
    std::string expected;
    int asked; // the count the pick was asked for; 0: not asked
  };
  // The count 4294967296 does not fit an int and is clamped to this value.
  const int most = std::numeric_limits<int>::max();
  // A count of 0, a missing count or a non-number skips the picker. Count 5 with key 3 absent
  // gives an empty string. Each byte 1 becomes CRLF. The Windows-1251 case expects the Russian
  // text shown.
  const std::vector<Case> cases = {
      {"count 0", "[config]\ncount=0\n[data]\n0=Никогда\n", 0, Outdated, 0},
      {"count missing", "[config]\n[data]\n0=Никогда\n", 0, Outdated, 0},
      {"count not a number", "[config]\ncount=много\n[data]\n0=Никогда\n", 0, Outdated, 0},
      {"no file", std::nullopt, 0, Outdated, 0},
      {"count larger than the keys present", "[config]\ncount=5\n[data]\n0=Первый\n", 3, "", 5},
      {"code 1 breaks lines", "[config]\ncount=2\n[data]\n1=Первая\x01строка\x01\x01конец\n", 1,
       "Первая\r\nстрока\r\n\r\nконец", 2},
      {"count past an int", "[config]\ncount=4294967296\n[data]\n2147483646=Последний\n", most - 1, "Последний", most},
      {"Windows-1251 file", "[config]\ncount=1\n[data]\n0=\xcf\xf0\xe8\xe2\xe5\xf2\n", 0, "Привет", 1},
  };
  for (const Case& c : cases) {
    // Each case starts without a file, so "no file" really has none and every object reads afresh.
    std::filesystem::remove(path());
    if (c.file) test::writeFile(path(), *c.file);
    int asked = 0;
    const AnecdoteFile file(path(), log);
    EXPECT_EQ(file.RandomAnecdote([&](int count) {
      asked = count;
      return c.picked;
    }),
              c.expected)
        << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
  // None of these cases logs anything.
  EXPECT_TRUE(logged().empty());
}

TEST_F(AnecdoteFileTest, TheFileIsReadOnceForTheRun) {
  test::writeFile(path(), "[config]\ncount=1\n[data]\n0=Старый\n");
  const AnecdoteFile file(path(), log);
  const auto first = [](int) { return 0; };
  EXPECT_EQ(file.RandomAnecdote(first), "Старый");
  // Neither rewriting nor removing the file after the first call changes the result.
  test::writeFile(path(), "[config]\ncount=1\n[data]\n0=Новый\n");
  EXPECT_EQ(file.RandomAnecdote(first), "Старый");
  std::filesystem::remove(path());
  EXPECT_EQ(file.RandomAnecdote(first), "Старый");
}

TEST_F(AnecdoteFileTest, AFileOverTheLimitIsNotRead) {
  const std::string head = "[config]\ncount=1\n[data]\n0=";
  // fileOf pads the head with x's to exactly the given total size.
  const auto fileOf = [&head](std::uintmax_t size) { return head + std::string(size - head.size(), 'x'); };
  const auto first = [](int) { return 0; };

  test::writeFile(path(), fileOf(AnecdoteFile::SizeLimit));
  // A file of exactly SizeLimit bytes is read, and the anecdote is the padding: SizeLimit minus
  // the head's length.
  EXPECT_EQ(AnecdoteFile(path(), log).RandomAnecdote(first).size(), AnecdoteFile::SizeLimit - head.size());
  EXPECT_TRUE(logged().empty());

  test::writeFile(path(), fileOf(AnecdoteFile::SizeLimit + 1));
  const AnecdoteFile tooLarge(path(), log);
  EXPECT_EQ(tooLarge.RandomAnecdote(first), Outdated);
  EXPECT_EQ(tooLarge.RandomAnecdote(first), Outdated);
  // One byte over the limit gives Outdated both times but logs only one error line, at level 3,
  // quoting 4194304 bytes.
  EXPECT_THAT(loggedLines(),
              ElementsAre(test::RecordingUiPort::LogLine{
                  "Файл анекдотов \"" + path() + "\" не прочитан: в нем больше 4194304 байт.", kind::Error, 3}))
      << "said once";
}

TEST_F(AnecdoteFileTest, ThreadsAskAtTheSameTime) {
  test::writeFile(path(), "[config]\ncount=3\n[data]\n0=Раз\n1=Два\n2=Три\n");
  const AnecdoteFile file(path(), log);
  // Eight threads of 200 calls each. Picking i % count makes every result predictable: call i must
  // return entry i % 3.
  constexpr int Threads = 8, Calls = 200;
  std::vector<std::vector<std::string>> told(Threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&file, &told, t] {
      for (int i = 0; i < Calls; ++i)
        told[t].push_back(file.RandomAnecdote([i](int count) { return i % count; }));
    });
  for (std::thread& thread : threads)
    thread.join();
  const std::vector<std::string> inFile = {"Раз", "Два", "Три"};
  for (const auto& calls : told) {
    ASSERT_EQ(calls.size(), std::size_t{Calls});
    for (int i = 0; i < Calls; ++i)
      EXPECT_EQ(calls[i], inFile[i % 3]);
  }
}

} // namespace
} // namespace vex
