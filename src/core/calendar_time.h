#pragma once

#include <ctime>

namespace vex {

// The calendar fields of a moment in the local time zone, and in UTC. Safe from any thread,
// unlike std::localtime and std::gmtime; the C library names the safe calls differently on
// Windows.
inline std::tm localCalendar(std::time_t when) {
  std::tm fields{};
#ifdef _WIN32
  localtime_s(&fields, &when);
#else
  localtime_r(&when, &fields);
#endif
  return fields;
}

inline std::tm utcCalendar(std::time_t when) {
  std::tm fields{};
#ifdef _WIN32
  gmtime_s(&fields, &when);
#else
  gmtime_r(&when, &fields);
#endif
  return fields;
}

} // namespace vex
