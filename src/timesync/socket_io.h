#pragma once

#include "platform/sockets.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vex {

using Deadline = std::chrono::steady_clock::time_point;

// A socket closed with the object.
class Socket {
public:
  Socket() = default;
  explicit Socket(platform::SocketHandle handle) : m_handle(handle) {}
  ~Socket() { reset(); }
  Socket(Socket&& other) noexcept : m_handle(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  platform::SocketHandle handle() const { return m_handle; }
  bool isOpen() const { return m_handle != platform::NoSocket; }
  platform::SocketHandle release();
  void reset();

private:
  platform::SocketHandle m_handle = platform::NoSocket;
};

// A resolved address with its text for messages ("127.0.0.1:123").
struct Endpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
  std::string text;
};

// The addresses of host and port, IPv4 only when ipv4Only; the error names the host.
std::vector<Endpoint> resolve(const std::string& host, int port, int socketType, bool ipv4Only,
                              std::string& error);
std::string endpointText(const sockaddr* address, socklen_t length);
// A literal IPv4 or IPv6 address, not a name.
bool isAddressLiteral(const std::string& host);

// A TCP connection to the first of the endpoints that answers before the deadline.
Socket connectStream(const std::vector<Endpoint>& endpoints, Deadline deadline, std::string& error);
// Waits until the socket can be read (or written); false at the deadline.
bool waitFor(platform::SocketHandle socket, bool writing, Deadline deadline);
bool sendAll(platform::SocketHandle socket, std::span<const std::uint8_t> bytes, Deadline deadline);
// Exactly count bytes, or nothing when the peer closes or the deadline passes.
std::optional<std::vector<std::uint8_t>> receiveExactly(platform::SocketHandle socket, std::size_t count,
                                                        Deadline deadline);

} // namespace vex
