#pragma once

#include <string>

namespace vex::platform {

// The service that keeps the clock, as SystemClock::timeService words it. timedatectl (found
// on PATH) is asked first: its NTP=yes or NTP=no settles it. Where it gives no such answer
// (no systemd, no timedated, another output), a running systemd-timesyncd, chronyd or ntpd
// among the processes of `procDir` (/proc) counts.
std::string timeServiceIn(const std::string& procDir);

} // namespace vex::platform
