/*
 * Checks that the session header turns a set of system facts into the expected log lines, that the
 * facts read from the running machine are filled in, and that the listed log kinds map to their
 * colours and window filter captions while kinds between them have no entry.
 */
#include "log/log_kinds.h"
#include "log/session_header.h"

#include "platform/test_env.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vex {
namespace {

TEST(SessionHeader, LinesFromTheFacts) {
  // TZ is set to UTC and tzset makes the C library read it again, so `now` prints as the UTC time
  // in the comment below whatever zone the machine is set to.
  const test::ScopedEnv utc("TZ", "UTC");
  tzset();
  SystemFacts f;
  f.now = 1797107322; // 2026-12-12 20:28:42 UTC
  f.isNT = true;
  f.productName = "Debian GNU/Linux 12 (bookworm)";
  f.version = "6.1.0";
  f.buildLab = "#1 SMP x86_64";
  f.cpuMHz = 2394.567;
  // The order is load percent, total RAM, free RAM, page file and available page file, as the
  // expected lines show. 24 GiB prints as 24576 Mbytes. Free RAM is 3072 MB plus 1.5 MB plus 512
  // bytes, shown to three decimals as 3073.500.
  f.memory = {37, 24ull << 30, (3ull << 30) + 1536 * 1024 + 512, 36ull << 30, 30ull << 30};
  f.winDir = "/home/u/.config/vexbase/";
  f.tempDir = "/run/user/1000/vexbase/";
  f.userName = "ivan";
  f.computerName = "office1";
  // The build line comes from no field set here, and the CPU speed 2394.567 is rounded to two
  // decimals as 2394.57.
  const std::vector<std::string> expected = {
      "--- Новый сеанс ---",
      "Начало отчета: 20:28:42, 12 декабря 2026.",
      "Информация о сборке: 30.11.2006, 23:07:07.",
      "Среда выполнения: NT: 1, Debian GNU/Linux 12 (bookworm) (6.1.0, #1 SMP x86_64).",
      "Система: 2394.57 МГц.",
      "Загрузка памяти на: 37%.",
      "Всего ОЗУ: 24576 Мбайт.",
      "Свободно ОЗУ: 3073.500 Мбайт.",
      "Файл подкачки: 36864 Мбайт.",
      "Доступно в подкачке: 30720 Мбайт.",
      "Каталог Windows: /home/u/.config/vexbase/.",
      "Каталог Temp: /run/user/1000/vexbase/.",
      "Запущен пользователем ivan на системе office1.",
  };
  EXPECT_EQ(sessionHeaderLines(f), expected);
}

TEST(SessionHeader, CurrentFactsAreFilledIn) {
  const auto f = currentSystemFacts();
  EXPECT_FALSE(f.productName.empty());
  EXPECT_FALSE(f.userName.empty());
  EXPECT_FALSE(f.computerName.empty());
  EXPECT_GT(f.memory.totalPhys, 0u);
  // The temporary folder is given with a trailing path delimiter.
  EXPECT_TRUE(f.tempDir.ends_with(platform::PathDelimiter));
}

TEST(LogKinds, ColoursAndCaptionsOfTheShownKinds) {
  struct Case {
    LogKind kind;
    Rgb colour;
    const char* windowFilter;
  } cases[] = {
      {0, {0, 0, 0}, "fnoerr"},         {1, {0, 128, 0}, "fevent"},
      {2, {0, 0, 255}, "fnoerrlocb"},   {3, {128, 0, 128}, "fnoerrmult"},
      {4, {128, 0, 0}, "fnoerrftp"},    {12, {0, 63, 125}, "fmisc"},
      {255, {255, 0, 0}, "ferr"},
  };
  for (const auto& c : cases) {
    const auto index = logKindIndex(c.kind);
    ASSERT_TRUE(index) << int(c.kind);
    EXPECT_EQ(LogKinds[*index].colour, c.colour);
    EXPECT_STREQ(LogKinds[*index].windowFilterControl, c.windowFilter);
  }
  // logKindIndex gives a false result for these kinds, not the index of a neighbouring one.
  for (LogKind other : {5, 11, 13, 254}) EXPECT_FALSE(logKindIndex(other)) << int(other);
}

} // namespace
} // namespace vex
