#pragma once

#include "timesync/socket_io.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vex {

// The SOCKS proxy of the time client, as the proxy page sets it.
struct SocksProxy {
  enum class Version { Socks5, Socks4, Socks4a };
  Version version = Version::Socks5;
  std::string host;
  int port = 1080;
  bool authenticate = false; // user name and password (RFC 1929)
  std::string user;
  std::string password;
};

std::string versionName(SocksProxy::Version version);

// The control connection to a SOCKS 5 proxy as the dialogue with it goes: over the socket,
// or over bytes at hand, so that what a proxy answers can be tried without one.
struct Socks5Link {
  // Sends all the bytes; false when they could not be sent.
  std::function<bool(std::span<const std::uint8_t> bytes)> send;
  // Exactly count bytes of the answer; nothing when the proxy closed or went quiet.
  std::function<std::optional<std::vector<std::uint8_t>>(std::size_t count)> receive;
  // The address the connection reached the proxy at; its text names the proxy in errors.
  Endpoint proxy;
};

// The link over a connected socket; each step gives up at the deadline.
Socks5Link socks5Link(platform::SocketHandle control, Deadline deadline);

// Logs in without a login, or with user name and password (RFC 1929). Errors name the
// proxy and what it refused.
bool loginSocks5(const Socks5Link& link, const SocksProxy& proxy, std::string& error);

// A control connection to a SOCKS 5 proxy, logged in; the error says why there is none.
Socket connectSocks5(const SocksProxy& proxy, Deadline deadline, std::string& error);

// Asks the proxy on the control connection for a UDP relay (UDP ASSOCIATE) for datagrams
// that will come from clientAddress; the relay's address, or nothing (also for a relay
// named on port 0). The relay lives as long as the control connection.
std::optional<Endpoint> associateUdp(const Socks5Link& link, const Endpoint& clientAddress,
                                     std::string& error);

// The header that precedes every datagram sent through the relay: the destination as an
// address, or as a name that the proxy resolves.
std::vector<std::uint8_t> socks5DatagramHeader(const std::string& host, int port);
// The data of a datagram that came back through the relay; nothing for a malformed one or
// a fragment (fragments are not reassembled).
std::optional<std::span<const std::uint8_t>> socks5DatagramData(std::span<const std::uint8_t> datagram);

} // namespace vex
