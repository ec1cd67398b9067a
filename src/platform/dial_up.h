#pragma once

#include <string>
#include <vector>

namespace vex::platform {

// An active dial-up connection as NetworkManager knows it.
struct DialUpConnection {
  std::string name;
  std::string type;   // NetworkManager's connection type: "gsm", "cdma", "pppoe", ...
  std::string device;
  bool operator==(const DialUpConnection&) const = default;
};

// The active dial-up connections: NetworkManager connections of the PPP kinds (modems,
// PPPoE, Bluetooth DUN). `nmcli` is looked up on PATH, so a test can put a fake one first.
// Empty when nmcli is missing or NetworkManager does not answer.
std::vector<DialUpConnection> activeDialUpConnections();

// Asks NetworkManager to hang the connection up and returns without waiting for it to go;
// false when the request could not be made.
bool hangUpDialUp(const std::string& name);

} // namespace vex::platform
