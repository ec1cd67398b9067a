#pragma once

#include "log/event_log.h"
#include "settings/settings.h"

#include <string>

namespace vex {

// The end of every internet update: hangs up the dial-up connections while `disconnect` is
// checked, giving each at most 5 seconds to go.
void DisconnectDialUp(EventLog& log, const Settings& settings);

// "Отключить все": hangs up every dial-up connection, giving each at most 1 second to go.
void disconnectAllDialUp(EventLog& log);

} // namespace vex
