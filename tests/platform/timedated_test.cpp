#include "platform/posix/timedated.h"

#include "platform/test_env.h"
#include "support/scratch_dir.h"
#include "timesync/standin_timedated.h"

#include <gmock/gmock.h>

#include <chrono>

namespace vex::platform {
namespace {

using ::testing::HasSubstr;

std::int64_t usecNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The stand-in takes the call: the time goes as an absolute value, with polkit allowed to ask
// only when the caller says a user is there.
TEST(Timedated, SetTimeCarriesTheMicrosecondsAndWhetherTheUserMayBeAsked) {
  const test::StandInTimedated timedated;
  const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", timedated.address());
  const std::int64_t wanted = usecNow() + 1'234'567;
  for (const bool mayAskUser : {false, true}) {
    std::string error;
    EXPECT_TRUE(setTimeThroughTimedated(wanted, mayAskUser, error)) << error;
  }
  const auto calls = timedated.calls();
  ASSERT_EQ(calls.size(), 2u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].usecUtc, wanted);
    EXPECT_FALSE(calls[i].relative);
    EXPECT_EQ(calls[i].interactive, i == 1);
  }
}

TEST(Timedated, RefusalsAreSaidInWordsWithTheServicesOwn) {
  const struct {
    const char* refusal;
    const char* said;
  } cases[] = {
      {"org.freedesktop.DBus.Error.AccessDenied:Permission denied",
       "polkit не разрешил этому пользователю менять системное время (org.freedesktop.DBus.Error.AccessDenied: "
       "Permission denied)"},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired:Interactive authentication required.",
       "polkit требует подтвердить смену времени паролем, а при запуске без окна спросить некого"},
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled:Automatic time synchronization is enabled",
       "служба не ставит часы, пока включена синхронизация по NTP (выключает ее timedatectl set-ntp false) "
       "(org.freedesktop.timedate1.AutomaticTimeSyncEnabled: Automatic time synchronization is enabled)"},
      {"org.freedesktop.DBus.Error.Failed:Failed to set time: Operation not permitted",
       "служба вернула ошибку (org.freedesktop.DBus.Error.Failed: Failed to set time: Operation not permitted)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    const test::StandInTimedated timedated(c.refusal);
    const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", timedated.address());
    std::string error;
    EXPECT_FALSE(setTimeThroughTimedated(1797116709007000, false, error));
    EXPECT_THAT(error, HasSubstr("systemd-timedated не установил время 1797116709007000 мкс (SetTime через системную "
                                 "шину D-Bus " +
                                 timedated.address() + "): "));
    EXPECT_THAT(error, HasSubstr(c.said));
    EXPECT_EQ(timedated.calls().size(), 1u);
  }
}

TEST(Timedated, NoBusOrNoServiceIsSaidWithTheAddress) {
  test::ScratchDir dir;
  {
    const std::string address = "unix:path=" + (dir / "no-bus");
    const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", address);
    std::string error;
    EXPECT_FALSE(setTimeThroughTimedated(1, false, error));
    EXPECT_THAT(error, HasSubstr("шину D-Bus " + address + "): нет связи с шиной: "));
  }
  const test::PrivateBus nobodyServes;
  const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", nobodyServes.address());
  std::string error;
  EXPECT_FALSE(setTimeThroughTimedated(1, false, error));
  EXPECT_THAT(error, HasSubstr("службы org.freedesktop.timedate1 на шине нет"));
}

} // namespace
} // namespace vex::platform
