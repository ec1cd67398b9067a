#include "platform/system_clock.h"

#include "core/error_text.h"
#include "platform/posix/time_service.h"
#include "platform/posix/timedated.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace vex::platform {

double SystemClock::nowUtc() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool SystemClock::setUtc(double seconds, bool mayAskUser, std::string& error) {
  const double whole = std::floor(seconds);
  timespec value{};
  value.tv_sec = static_cast<time_t>(whole);
  value.tv_nsec = static_cast<long>((seconds - whole) * 1e9);
  if (clock_settime(CLOCK_REALTIME, &value) == 0) return true;
  // The attempt itself tells whether the program may set the clock: capget would show
  // CAP_SYS_TIME inside a container whose clock the kernel still will not let it set, and a
  // refused attempt changes nothing. Without the right, systemd-timedated sets the clock when
  // polkit allows this user to, so nobody need give the program root or the capability.
  if (errno == EPERM) {
    if (setTimeThroughTimedated(std::llround(seconds * 1e6), mayAskUser, error)) return true;
    error = "нет права менять системное время напрямую (нужны права root или CAP_SYS_TIME); " + error;
    return false;
  }
  error = "системное время не установлено (" + std::to_string(value.tv_sec) + " с): " + systemErrorText(errno);
  return false;
}

std::string SystemClock::timeService() const { return timeServiceIn("/proc"); }

SystemClock& systemClock() {
  static SystemClock clock;
  return clock;
}

} // namespace vex::platform
