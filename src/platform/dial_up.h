#pragma once

#include <string>
#include <vector>

namespace vex::platform {

// An active dial-up connection as Windows' remote access (RAS) or NetworkManager knows it.
struct DialUpConnection {
  std::string name;
  std::string type; // RAS's device type ("modem", "isdn", "vpn", "pppoe", ...) or NetworkManager's
                    // connection type ("gsm", "cdma", "pppoe", ...)
  std::string device;
  bool operator==(const DialUpConnection&) const = default;
};

// The active dial-up connections: on Windows every connection of remote access (modems,
// ISDN, PPPoE, VPN); elsewhere NetworkManager connections of the PPP kinds (modems, PPPoE,
// Bluetooth DUN), `nmcli` being looked up on PATH so that a test can put a fake one first.
// Empty when the system does not answer.
std::vector<DialUpConnection> activeDialUpConnections();

// Asks the system to hang the connection up and returns without waiting for it to go; false
// when the request could not be made.
bool hangUpDialUp(const std::string& name);

} // namespace vex::platform
