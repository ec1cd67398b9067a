/*
 * Reads the proxy from http_proxy, or from HTTP_PROXY when that is unset or empty, and returns
 * only its host and port.
 */
#include "platform/system_proxy.h"

#include <cstdlib>

namespace vex {

std::optional<std::string> systemProxyServer() {
  const char* value = std::getenv("http_proxy");
  if (!value || !*value) value = std::getenv("HTTP_PROXY");
  if (!value || !*value) return std::nullopt;
  std::string_view url = value;
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  if (const auto slash = url.find('/'); slash != std::string_view::npos) url = url.substr(0, slash);
  if (const auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  if (url.empty()) return std::nullopt;
  return std::string(url);
}

} // namespace vex
