#pragma once

#include "core/app_state.h"
#include "log/event_log.h"
#include "platform/system_clock.h"
#include "settings/settings.h"
#include "timesync/time_client.h"

#include <string>

namespace vex {

// What a synchronisation works with.
struct TimeSyncServices {
  UiPort& ui;
  EventLog& log;
  const Transliteration& translit;
  AppState& state;
  platform::SystemClock& clock;
  // Whether polkit may ask the user for a password to set the clock (a run with a window).
  bool mayAskUser;
};

// How a synchronisation ended. A time service of the system that keeps the clock is left to
// it, unless the settings insist ("timeforce"): the server answered, the clock is untouched.
enum class TimeSyncResult { Done, LeftToTimeService, Failed };

// The server, port and proxy the settings name: a port that is not a whole number counts
// as 123, a proxy port as 1080; an empty proxy host means no proxy.
TimeQuery timeQueryFromSettings(const Settings& settings);

// "Время, полученное с сервера: суббота, 12 декабря 2026, 23:05:09:7" (milliseconds last,
// without leading zeros), in UTC or in the computer's time zone.
std::string receivedTimeLine(UnixTime time, bool localTime);

// What the log and the time page say while a time service of the system keeps the clock
// (`service` as SystemClock::timeService words it): that the program leaves the clock alone
// and which box makes it set the clock all the same, or, with that box ticked, that it does.
std::string timeServiceLine(const Settings& settings, const std::string& service);

// Asks the chosen time server and, unless testOnly, sets the computer's clock. Logs the
// outcome and shows a failure in the right status panel. `safe`: the built-in client
// refuses a time more than an hour away from the clock.
TimeSyncResult SyncSystemTime(const TimeSyncServices& services, const Settings& settings, bool testOnly,
                              bool safe);

} // namespace vex
