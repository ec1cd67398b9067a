#pragma once

#include "timesync/socket_io.h"

#include <cstdint>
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

// A control connection to a SOCKS 5 proxy, logged in (without a login, or with user name
// and password). Errors name the proxy and what it refused.
Socket connectSocks5(const SocksProxy& proxy, Deadline deadline, std::string& error);

// Asks the proxy on the control connection for a UDP relay (UDP ASSOCIATE) for datagrams
// that will come from clientAddress; the relay's address, or nothing. The relay lives as
// long as the control connection.
std::optional<Endpoint> associateUdp(int control, const Endpoint& clientAddress, Deadline deadline,
                                     std::string& error);

// The header that precedes every datagram sent through the relay: the destination as an
// address, or as a name that the proxy resolves.
std::vector<std::uint8_t> socks5DatagramHeader(const std::string& host, int port);
// The data of a datagram that came back through the relay; nothing for a malformed one or
// a fragment (fragments are not reassembled).
std::optional<std::span<const std::uint8_t>> socks5DatagramData(std::span<const std::uint8_t> datagram);

} // namespace vex
