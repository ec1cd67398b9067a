/*
 * Hangs up dial-up connections after an update or on request. Both public calls share one routine
 * that logs once, then, for each connection active at its start, asks for a hang-up and polls
 * every 100 ms until that connection is gone or its own limit passes. The wait is per connection,
 * so three connections at 5 s each can take up to 15 s.
 */
#include "distribution/post_update.h"

#include "platform/dial_up.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vex {
namespace {

using namespace std::chrono_literals;

bool stillActive(const std::string& name) {
  const auto active = platform::activeDialUpConnections();
  return std::any_of(active.begin(), active.end(),
                     [&](const platform::DialUpConnection& c) { return c.name == name; });
}

void hangUpAll(EventLog& log, std::chrono::milliseconds limitPerConnection) {
  log.WriteLog("Разрываем соединение", kind::NoError, 2);
  for (const platform::DialUpConnection& connection : platform::activeDialUpConnections()) {
    platform::hangUpDialUp(connection.name);
    // A connection that outlives its limit is left to go in its own time.
    const auto deadline = std::chrono::steady_clock::now() + limitPerConnection;
    // The check comes before each sleep, so a connection already gone costs no wait. Each poll
    // asks the platform for the whole list afresh and matches by name.
    while (stillActive(connection.name) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(100ms);
  }
}

} // namespace

void DisconnectDialUp(EventLog& log, const Settings& settings) {
  if (settings.checked("disconnect")) hangUpAll(log, 5s);
}

void disconnectAllDialUp(EventLog& log) { hangUpAll(log, 1s); }

} // namespace vex
