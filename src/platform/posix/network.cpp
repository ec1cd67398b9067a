/*
 * Scans a route table in /proc/net/route layout for a default route that is up.
 */
#include "platform/network.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace vex::platform {

namespace {

constexpr unsigned long RouteUp = 0x1; // RTF_UP in <linux/route.h>

bool parseHex(const std::string& text, unsigned long& value) {
  // The whole field must be hexadecimal: "0003x" is refused, not read as 3.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

} // namespace

bool hasDefaultRoute(const std::string& routeTable) {
  std::ifstream in(routeTable);
  if (!in)
    return false;
  std::string line;
  std::getline(in, line); // column titles
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    if (!(fields >> iface >> destination >> gateway >> flags))
      continue;
    unsigned long destinationValue = 0;
    unsigned long flagsValue = 0;
    // A destination of 00000000 is the default route, and flags 0003 have the up bit set, so such
    // a line answers true; lines that fail to parse are skipped, and an unreadable table gives
    // false.
    if (parseHex(destination, destinationValue) && parseHex(flags, flagsValue) &&
        destinationValue == 0 && (flagsValue & RouteUp))
      return true;
  }
  return false;
}

} // namespace vex::platform
