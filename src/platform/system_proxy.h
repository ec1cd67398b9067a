#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vex {

struct ProxyAddress {
  std::string host;
  std::string port;
  bool operator==(const ProxyAddress&) const = default;
};

// The proxy of a "ProxyServer" text: either "host:port" or entries such as
// "http=host:port;https=host:port", of which the "http" one counts. No port means 80.
// Nothing when there is no http entry.
std::optional<ProxyAddress> parseProxyServer(std::string_view value);

// The proxy the system is set to use for HTTP, in "ProxyServer" form: on Windows the
// Internet Settings of the user (what the browser uses); elsewhere the http_proxy (or
// HTTP_PROXY) environment variable with its scheme, credentials and path dropped;
// credentials never leave this function.
std::optional<std::string> systemProxyServer();

// Both together: what proxy detection puts into the proxy settings.
std::optional<ProxyAddress> systemProxy();

} // namespace vex
