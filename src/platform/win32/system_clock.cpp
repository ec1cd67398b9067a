/*
 * Reads and sets the system clock as seconds since 1970-01-01 UTC held in a double, converting to
 * and from FILETIME's 100 ns ticks. setUtc reports why it failed through its error text, and
 * systemClock() hands out one shared instance.
 */
#include "platform/system_clock.h"

#include "platform/win32/privilege.h"
#include "platform/win32/windows_error.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vex::platform {
namespace {

// FILETIME counts 100 ns ticks from 1601-01-01; this many of them lie before 1970-01-01.
constexpr std::uint64_t TicksBefore1970 = 116444736000000000ULL;
constexpr double TicksPerSecond = 1e7;

} // namespace

double SystemClock::nowUtc() const {
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  // The two 32-bit halves make one 64-bit tick count. The subtraction assumes a time after 1970:
  // for example, 15,000,000 ticks past TicksBefore1970 gives 1.5 seconds.
  const std::uint64_t ticks = (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<double>(ticks - TicksBefore1970) / TicksPerSecond;
}

bool SystemClock::setUtc(double seconds, bool, std::string& error) {
  // SYSTEMTIME reaches back to 1601, but a time before 1970 is no clock reading of ours.
  SYSTEMTIME value{};
  // Clamping to 0 keeps the conversion to an unsigned tick count defined. A negative time is still
  // rejected just below.
  const auto ticks =
      static_cast<std::uint64_t>(std::llround(std::max(seconds, 0.0) * TicksPerSecond)) + TicksBefore1970;
  const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  if (seconds < 0 || !::FileTimeToSystemTime(&time, &value)) {
    error = "системное время не установлено: недопустимое время " + std::to_string(seconds);
    return false;
  }
  // The privilege is asked for only after the time has been checked and converted, so an invalid
  // time never reaches it.
  if (!win32::enablePrivilege(SE_SYSTEMTIME_NAME)) {
    error = "нет права менять системное время (нужны права администратора): " + win32::lastWindowsErrorText();
    return false;
  }
  if (::SetSystemTime(&value)) return true;
  error = "системное время не установлено: " + win32::lastWindowsErrorText();
  return false;
}

std::string SystemClock::timeService() const { return {}; }

SystemClock& systemClock() {
  static SystemClock clock;
  return clock;
}

} // namespace vex::platform
