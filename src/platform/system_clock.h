#pragma once

#include <string>

namespace vex::platform {

// The computer's clock in UTC, as seconds since 1970-01-01 with a fraction. Tests put a
// recording clock in its place: a test machine's clock must never be set.
class SystemClock {
public:
  virtual ~SystemClock() = default;
  virtual double nowUtc() const;
  // False, with the reason in `error`, when the clock could not be set (setting it needs
  // root or the CAP_SYS_TIME capability; on Windows the privilege to change the system time,
  // which administrators hold).
  virtual bool setUtc(double seconds, std::string& error);
};

SystemClock& systemClock();

} // namespace vex::platform
