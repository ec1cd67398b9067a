#pragma once

#include <cstdint>
#include <string>

namespace vex::platform {

// Asks systemd-timedated (org.freedesktop.timedate1 on the system D-Bus, or on the bus that
// DBUS_SYSTEM_BUS_ADDRESS names) to set the clock to `usecUtc` microseconds since 1970 UTC;
// polkit decides whether this user may. `mayAskUser`: polkit may ask for a password. False,
// with the reason in Russian in `error`, when the clock was not set.
bool setTimeThroughTimedated(std::int64_t usecUtc, bool mayAskUser, std::string& error);

} // namespace vex::platform
