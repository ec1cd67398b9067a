#pragma once

#include "platform/system_clock.h"
#include "timesync/ntp_message.h"
#include "timesync/socks_proxy.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vex {

// How long a client waits for the reply, and for each step with a proxy.
constexpr std::chrono::milliseconds TimeReplyTimeout{5000};
// Safe mode refuses a server time further than this from the computer's clock.
constexpr double SafeDifferenceSeconds = 3600;

struct TimeQuery {
  std::string host;
  int port = 123;
  std::optional<SocksProxy> proxy;
};

// The outcome of one exchange: the server's time (UTC), or why there is none.
struct TimeAnswer {
  bool ok = false;
  UnixTime serverTime = 0;
  std::string error;
};

enum class TimeProtocol { Sntp, Ntp };

// The built-in client. SNTP takes the transmit time of any full-size reply; NTP checks the
// reply and corrects for the round trip. With `safe`, a time more than an hour away from
// the clock is refused.
TimeAnswer askTimeServer(const TimeQuery& query, TimeProtocol protocol, bool safe,
                         const platform::SystemClock& clock);

// The alternative client: an SNTP request, a reply that must come from a server (mode 4)
// with a time, a stratum of 1 to 15 when `checkStratum`, and the round trip corrected.
// Its steps are reported through `status`.
TimeAnswer askTimeServerAlternative(const TimeQuery& query, bool checkStratum,
                                    const platform::SystemClock& clock,
                                    const std::function<void(const std::string&)>& status);

} // namespace vex
