#include "timesync/socket_io.h"

#include "core/error_text.h"
#include "timesync/resolver_error_text.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vex {

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    reset();
    m_fd = other.release();
  }
  return *this;
}

int Socket::release() { return std::exchange(m_fd, -1); }

void Socket::reset() {
  if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

std::string endpointText(const sockaddr* address, socklen_t length) {
  char host[NI_MAXHOST] = "";
  char port[NI_MAXSERV] = "";
  if (getnameinfo(address, length, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "?";
  return address->sa_family == AF_INET6 ? "[" + std::string(host) + "]:" + port
                                        : std::string(host) + ":" + port;
}

bool isAddressLiteral(const std::string& host) {
  in6_addr buffer{};
  return inet_pton(AF_INET, host.c_str(), &buffer) == 1 ||
         inet_pton(AF_INET6, host.c_str(), &buffer) == 1;
}

std::vector<Endpoint> resolve(const std::string& host, int port, int socketType, bool ipv4Only,
                              std::string& error) {
  addrinfo hints{};
  hints.ai_family = ipv4Only ? AF_INET : AF_UNSPEC;
  hints.ai_socktype = socketType;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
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

bool waitFor(int fd, short events, Deadline deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{fd, events, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

Socket connectStream(const std::vector<Endpoint>& endpoints, Deadline deadline, std::string& error) {
  for (const Endpoint& endpoint : endpoints) {
    Socket socket(::socket(endpoint.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.isOpen()) {
      error = "не удалось создать сокет: " + systemErrorText(errno);
      continue;
    }
    int failure = 0;
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) != 0) {
      failure = errno;
      if (failure == EINPROGRESS) {
        if (!waitFor(socket.fd(), POLLOUT, deadline)) {
          error = "нет соединения с " + endpoint.text + ": время ожидания истекло";
          continue;
        }
        socklen_t size = sizeof failure;
        getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &failure, &size);
      }
    }
    if (failure == 0) return socket;
    error = "нет соединения с " + endpoint.text + ": " + systemErrorText(failure);
  }
  return {};
}

bool sendAll(int fd, std::span<const std::uint8_t> bytes, Deadline deadline) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> receiveExactly(int fd, std::size_t count,
                                                        Deadline deadline) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::recv(fd, bytes.data() + done, count - done, 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd, POLLIN, deadline)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

} // namespace vex
