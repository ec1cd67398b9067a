/*
 * Socket helpers for the time client: an owning Socket wrapper, name resolution into Endpoints,
 * and deadline-bound connect, send and receive loops. Every wait goes through waitFor with an
 * absolute Deadline, so several calls can share one time budget. The loops use
 * platform::socketRetry to decide whether to retry at once, wait for readiness or give up.
 */
#include "timesync/socket_io.h"

#include "platform/system_error_text.h"
#include "timesync/resolver_error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vex {

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without the self check, moving a Socket into itself would close its own handle and leave it
  // empty.
  if (this != &other) {
    reset();
    m_handle = other.release();
  }
  return *this;
}

platform::SocketHandle Socket::release() { return std::exchange(m_handle, platform::NoSocket); }

void Socket::reset() {
  if (isOpen()) platform::closeSocket(std::exchange(m_handle, platform::NoSocket));
}

std::string endpointText(const sockaddr* address, socklen_t length) {
  char host[NI_MAXHOST] = "";
  char port[NI_MAXSERV] = "";
  if (getnameinfo(address, length, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "?";
  // IPv6 hosts are bracketed so the port's colon stands apart, as in "[::1]:123".
  return address->sa_family == AF_INET6 ? "[" + std::string(host) + "]:" + port
                                        : std::string(host) + ":" + port;
}

bool isAddressLiteral(const std::string& host) {
  // in6_addr is large enough to hold either family's result.
  in6_addr buffer{};
  return inet_pton(AF_INET, host.c_str(), &buffer) == 1 ||
         inet_pton(AF_INET6, host.c_str(), &buffer) == 1;
}

std::vector<Endpoint> resolve(const std::string& host, int port, int socketType, bool ipv4Only,
                              std::string& error) {
  addrinfo hints{};
  hints.ai_family = ipv4Only ? AF_INET : AF_UNSPEC;
  hints.ai_socktype = socketType;
  // The service is always the decimal port, so AI_NUMERICSERV avoids a service lookup.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (!platform::socketsReady()) {
    error = "не удалось найти адрес узла \"" + host + "\": " + platform::nativeErrorText(platform::lastSocketError());
    return {};
  }
  // errno is cleared so that an EAI_SYSTEM failure reports this call's cause.
  errno = 0;
  if (const int failure = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); failure != 0) {
    error = "не удалось найти адрес узла \"" + host + "\": " + resolverErrorText(failure, errno);
    return {};
  }
  std::vector<Endpoint> endpoints;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    Endpoint endpoint;
    std::memcpy(&endpoint.address, a->ai_addr, a->ai_addrlen);
    endpoint.length = a->ai_addrlen;
    endpoint.text = endpointText(a->ai_addr, a->ai_addrlen);
    endpoints.push_back(std::move(endpoint));
  }
  freeaddrinfo(found);
  // IPv4 first: a time server's name nearly always has an IPv4 address, while an IPv6 one
  // may lead nowhere on this network, and a datagram sent there would only time out.
  std::stable_partition(endpoints.begin(), endpoints.end(),
                        [](const Endpoint& endpoint) { return endpoint.address.ss_family == AF_INET; });
  return endpoints;
}

bool waitFor(platform::SocketHandle socket, bool writing, Deadline deadline) {
  for (;;) {
    // The remaining time is recomputed on each pass and truncated to whole milliseconds, so less
    // than 1 ms left counts as expired. A wait that ends with nothing ready loops back to this
    // check.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int ready = platform::waitForSocket(socket, writing, left);
    if (ready > 0) return true;
    // Only errors classed SocketRetry::Now loop again; any other error ends the wait as if it had
    // expired.
    if (ready < 0 && platform::socketRetry(platform::lastSocketError()) != platform::SocketRetry::Now) return false;
  }
}

Socket connectStream(const std::vector<Endpoint>& endpoints, Deadline deadline, std::string& error) {
  for (const Endpoint& endpoint : endpoints) {
    Socket socket(platform::openSocket(endpoint.address.ss_family, SOCK_STREAM));
    if (!socket.isOpen()) {
      error = "не удалось создать сокет: " + platform::nativeErrorText(platform::lastSocketError());
      continue;
    }
    int failure = 0;
    if (::connect(socket.handle(), reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) != 0) {
      failure = platform::lastSocketError();
      // A connect still in progress is waited on until the socket is writable, and its outcome is
      // then read with connectionError. error keeps the last endpoint's failure, and an empty
      // Socket is returned when none connects.
      if (platform::socketRetry(failure) == platform::SocketRetry::AfterWait) {
        if (!waitFor(socket.handle(), true, deadline)) {
          error = "нет соединения с " + endpoint.text + ": время ожидания истекло";
          continue;
        }
        failure = platform::connectionError(socket.handle());
      }
    }
    if (failure == 0) return socket;
    error = "нет соединения с " + endpoint.text + ": " + platform::nativeErrorText(failure);
  }
  return {};
}

bool sendAll(platform::SocketHandle socket, std::span<const std::uint8_t> bytes, Deadline deadline) {
  while (!bytes.empty()) {
    const std::ptrdiff_t sent = platform::sendSome(socket, bytes.data(), bytes.size());
    // A zero-byte send is classed No, so the loop ends with false rather than spinning.
    const platform::SocketRetry retry =
        sent < 0 ? platform::socketRetry(platform::lastSocketError()) : platform::SocketRetry::No;
    if (sent > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
    } else if (retry == platform::SocketRetry::Now) {
      continue;
    } else if (retry == platform::SocketRetry::AfterWait) {
      if (!waitFor(socket, true, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> receiveExactly(platform::SocketHandle socket, std::size_t count,
                                                        Deadline deadline) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t done = 0;
  while (done < count) {
    const std::ptrdiff_t got = platform::receiveSome(socket, bytes.data() + done, count - done);
    // A got of 0 means the peer closed; it is classed No, so nothing is returned. Partial reads
    // accumulate at done.
    const platform::SocketRetry retry =
        got < 0 ? platform::socketRetry(platform::lastSocketError()) : platform::SocketRetry::No;
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (retry == platform::SocketRetry::Now) {
      continue;
    } else if (retry == platform::SocketRetry::AfterWait) {
      if (!waitFor(socket, false, deadline)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

} // namespace vex
