#include "platform/system_clock.h"

#include "core/error_text.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace vex::platform {

double SystemClock::nowUtc() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool SystemClock::setUtc(double seconds, std::string& error) {
  const double whole = std::floor(seconds);
  timespec value{};
  value.tv_sec = static_cast<time_t>(whole);
  value.tv_nsec = static_cast<long>((seconds - whole) * 1e9);
  if (clock_settime(CLOCK_REALTIME, &value) == 0) return true;
  error = errno == EPERM ? "нет права менять системное время (нужны права root или CAP_SYS_TIME)"
                         : "системное время не установлено: " + systemErrorText(errno);
  return false;
}

SystemClock& systemClock() {
  static SystemClock clock;
  return clock;
}

} // namespace vex::platform
