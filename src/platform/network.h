#pragma once

#include <string>

namespace vex::platform {

// True when the routing table has a default route that is up: the machine believes it can
// reach the internet.
bool hasDefaultRoute(const std::string& routeTable = "/proc/net/route");

} // namespace vex::platform
