#pragma once

#include <string>

namespace vex::platform {

// True when the machine believes it can reach the internet: Windows says it is connected
// (InternetGetConnectedState); elsewhere the routing table has a default route that is up.
#ifdef _WIN32
bool hasDefaultRoute();
#else
bool hasDefaultRoute(const std::string& routeTable = "/proc/net/route");
#endif

} // namespace vex::platform
