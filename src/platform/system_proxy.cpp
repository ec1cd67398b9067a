/*
 * Turns a ProxyServer-style text into a host and port. The text is split at semicolons and either
 * taken whole or searched for its "http" entry. systemProxy feeds the platform's own proxy setting
 * through the same parser.
 */
#include "platform/system_proxy.h"

#include "translit/cp1251.h"

#include <vector>

namespace vex {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto end = text.find(separator, start);
    // With no separator left, npos as the length takes the rest. Empty parts are kept, so "a;;b"
    // gives "a", "", "b".
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<std::string_view> httpEntry(const std::vector<std::string_view>& items) {
  for (std::string_view item : items) {
    const auto equals = item.find('=');
    // Only the key is lowered, so "HTTP=p:8080" counts. The first such entry wins.
    if (equals != std::string_view::npos && lowerCp1251Letters(item.substr(0, equals)) == "http")
      return item.substr(equals + 1);
  }
  return std::nullopt;
}

} // namespace

std::optional<ProxyAddress> parseProxyServer(std::string_view value) {
  const auto items = split(value, ';');
  std::optional<std::string_view> server;
  if (items.size() == 1 && items[0].find('=') == std::string_view::npos)
    server = items[0];
  else
    server = httpEntry(items);
  if (!server || server->empty()) return std::nullopt;
  const auto colon = server->find(':');
  if (colon == std::string_view::npos) return ProxyAddress{std::string(*server), "80"};
  return ProxyAddress{std::string(server->substr(0, colon)), std::string(server->substr(colon + 1))};
}

std::optional<ProxyAddress> systemProxy() {
  const auto server = systemProxyServer();
  return server ? parseProxyServer(*server) : std::nullopt;
}

} // namespace vex
