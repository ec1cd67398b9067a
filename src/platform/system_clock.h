#pragma once

#include <string>

namespace vex::platform {

// The computer's clock in UTC, as seconds since 1970-01-01 with a fraction. Tests put a
// recording clock in its place: a test machine's clock must never be set.
class SystemClock {
public:
  virtual ~SystemClock() = default;
  virtual double nowUtc() const;
  // False, with the reason in `error`, when the clock could not be set. On Linux a program
  // without root or CAP_SYS_TIME asks systemd-timedated over the system D-Bus, and polkit
  // decides; `mayAskUser` lets polkit ask for a password, which only a run with a window can
  // answer. On Windows it takes the privilege to change the system time, which administrators
  // hold, and `mayAskUser` does not count.
  virtual bool setUtc(double seconds, bool mayAskUser, std::string& error);
  // The system's own service that keeps the clock in step (systemd's NTP, chronyd, ntpd), in
  // words for the log; empty when none does. Windows has none the program defers to.
  virtual std::string timeService() const;
};

SystemClock& systemClock();

} // namespace vex::platform
