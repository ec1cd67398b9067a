#pragma once

#include "settings/settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// A server, as the settings name it: "host", "host:port", "ftp://host:port/folder/".
struct ServerAddress {
  std::string host; // IPv6 addresses in brackets, as URLs want them
  long port = 0;    // 0: not given
  std::vector<std::string> folders; // below the login folder, as typed (not encoded)

  std::string authority() const { return port != 0 ? host + ":" + std::to_string(port) : host; }
};

// Where the control connection goes and who logs in, from the settings.
struct ConnectionPlan {
  ServerAddress target;
  std::string user; // empty: anonymous
  std::string password;
  bool passive = false;
  std::string httpProxy; // "HTTP/FTP": the proxy that tunnels both connections
  long httpProxyPort = 0;
  std::string proxyUser, proxyPassword;
  std::string server; // how error texts name the server
};

// Where to connect and how to log in, from the FTP and proxy settings; nothing, with the
// reason in why, for an address that cannot be used or a proxy method libcurl cannot speak.
std::optional<ConnectionPlan> planConnection(const Settings& settings, std::string& why);

// A name as the download folder holds it: no folders, nothing that would change a command.
bool isBareName(std::string_view name);
bool isAsciiDigits(std::string_view text);

} // namespace vex
