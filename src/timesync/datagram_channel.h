#pragma once

#include "timesync/socks_proxy.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vex {

// One request and its reply by UDP, directly or through the relay of a SOCKS 5 proxy.
// SOCKS 4 and 4a carry TCP only, so a time server cannot be reached through them.
class DatagramChannel {
public:
  // Resolves the server, and through a proxy logs in and opens the relay; each step waits
  // at most `timeout`. False with lastError() set when it cannot.
  bool open(const std::string& host, int port, const std::optional<SocksProxy>& proxy,
            std::chrono::milliseconds timeout);
  bool send(std::span<const std::uint8_t> data);
  // The next datagram from the server (or the relay), or nothing after `timeout`.
  std::optional<std::vector<std::uint8_t>> receive(std::chrono::milliseconds timeout);
  const std::string& lastError() const { return m_error; }

private:
  bool openDirect(const std::string& host, int port);
  bool openRelayed(const std::string& host, int port, const SocksProxy& proxy, Deadline deadline);

  Socket m_socket;
  Socket m_proxyControl; // keeps the relay open
  bool m_relayed = false;
  std::vector<std::uint8_t> m_relayHeader;
  std::string m_peer; // for messages
  std::string m_error;
};

} // namespace vex
