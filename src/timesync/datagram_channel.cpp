/*
 * Carries single UDP datagrams to a time server, either on a socket connected to the server or
 * through a SOCKS 5 UDP relay. open clears all state and picks openDirect or openRelayed. The
 * relayed path keeps a TCP control connection to the proxy, plus a header that send prepends and
 * receive strips. send and receive both use the socket that open leaves behind.
 */
#include "timesync/datagram_channel.h"

#include "platform/system_error_text.h"

namespace vex {

namespace {

// The receive buffer size. After a malformed relayed datagram the buffer is grown back to it,
// because the previous resize shrank it to that datagram.
constexpr std::size_t LargestDatagram = 2048;

Deadline after(std::chrono::milliseconds timeout) {
  return std::chrono::steady_clock::now() + timeout;
}

Socket udpSocket(int family) { return Socket(platform::openSocket(family, SOCK_DGRAM)); }

std::string socketErrorText() { return platform::nativeErrorText(platform::lastSocketError()); }

} // namespace

bool DatagramChannel::open(const std::string& host, int port,
                           const std::optional<SocksProxy>& proxy,
                           std::chrono::milliseconds timeout) {
  // Clearing everything first means a failed reopen leaves no socket, relay or header from an
  // earlier channel.
  m_socket.reset();
  m_proxyControl.reset();
  m_relayed = false;
  m_relayHeader.clear();
  m_error.clear();
  // Only the proxy path uses timeout; openDirect takes no deadline.
  if (!proxy) return openDirect(host, port);
  if (proxy->version != SocksProxy::Version::Socks5) {
    m_error = versionName(proxy->version) + " не передает UDP-пакеты: для сервера времени через "
                                            "прокси-сервер выберите SOCKS 5";
    return false;
  }
  return openRelayed(host, port, *proxy, after(timeout));
}

bool DatagramChannel::openDirect(const std::string& host, int port) {
  // Endpoints are tried in the order resolve gives, IPv4 first. m_error keeps the failure of the
  // last one tried, or resolve's own error when there are none.
  const std::vector<Endpoint> endpoints = resolve(host, port, SOCK_DGRAM, false, m_error);
  for (const Endpoint& endpoint : endpoints) {
    m_socket = udpSocket(endpoint.address.ss_family);
    // A connected socket hears only this server: a stray datagram from elsewhere is dropped
    // by the kernel, and an ICMP "port unreachable" comes back as an error.
    if (m_socket.isOpen() &&
        ::connect(m_socket.handle(), reinterpret_cast<const sockaddr*>(&endpoint.address),
                  endpoint.length) == 0) {
      m_peer = endpoint.text;
      return true;
    }
    m_error = "не удалось открыть UDP-сокет к " + endpoint.text + ": " + socketErrorText();
  }
  m_socket.reset();
  return false;
}

bool DatagramChannel::openRelayed(const std::string& host, int port, const SocksProxy& proxy,
                                  Deadline deadline) {
  m_proxyControl = connectSocks5(proxy, deadline, m_error);
  if (!m_proxyControl.isOpen()) return false;
  // The proxy must learn where our datagrams will come from: the socket is bound first, on
  // the address that reaches the proxy.
  Endpoint local;
  // getsockname on the control connection gives the local address that reaches the proxy. Its port
  // is zeroed so that bind picks a free one, and the second getsockname reads which port that was,
  // for associateUdp.
  local.length = sizeof local.address;
  getsockname(m_proxyControl.handle(), reinterpret_cast<sockaddr*>(&local.address), &local.length);
  if (local.address.ss_family == AF_INET6)
    reinterpret_cast<sockaddr_in6&>(local.address).sin6_port = 0;
  else
    reinterpret_cast<sockaddr_in&>(local.address).sin_port = 0;
  m_socket = udpSocket(local.address.ss_family);
  if (!m_socket.isOpen() ||
      ::bind(m_socket.handle(), reinterpret_cast<const sockaddr*>(&local.address), local.length) != 0 ||
      getsockname(m_socket.handle(), reinterpret_cast<sockaddr*>(&local.address), &local.length) != 0) {
    m_error = "не удалось открыть UDP-сокет для прокси-сервера: " + socketErrorText();
    return false;
  }
  const std::optional<Endpoint> relay =
      associateUdp(socks5Link(m_proxyControl.handle(), deadline), local, m_error);
  if (!relay) return false;
  // Connecting to the relay lets send and receive work without an address, and keeps datagrams
  // from other senders out.
  if (::connect(m_socket.handle(), reinterpret_cast<const sockaddr*>(&relay->address), relay->length) != 0) {
    m_error = "не удалось открыть UDP-сокет к ретранслятору " + relay->text + ": " + socketErrorText();
    return false;
  }
  m_relayed = true;
  m_relayHeader = socks5DatagramHeader(host, port);
  m_peer = host + ":" + std::to_string(port) + " через " + relay->text;
  return true;
}

bool DatagramChannel::send(std::span<const std::uint8_t> data) {
  // Through the relay every datagram starts with the SOCKS 5 header naming the server; on a direct
  // channel the header is empty. A partial send counts as a failure.
  std::vector<std::uint8_t> datagram = m_relayHeader;
  datagram.insert(datagram.end(), data.begin(), data.end());
  if (platform::sendSome(m_socket.handle(), datagram.data(), datagram.size()) ==
      static_cast<std::ptrdiff_t>(datagram.size()))
    return true;
  m_error = "не удалось отправить запрос на " + m_peer + ": " + socketErrorText();
  return false;
}

std::optional<std::vector<std::uint8_t>> DatagramChannel::receive(std::chrono::milliseconds timeout) {
  // One deadline covers the whole call, so retries and discarded relay datagrams do not extend the
  // wait.
  const Deadline deadline = after(timeout);
  std::vector<std::uint8_t> datagram(LargestDatagram);
  for (;;) {
    if (!waitFor(m_socket.handle(), false, deadline)) {
      m_error = "нет ответа от " + m_peer + " за " + std::to_string(timeout.count()) + " мс";
      return std::nullopt;
    }
    const std::ptrdiff_t got = platform::receiveSome(m_socket.handle(), datagram.data(), datagram.size());
    if (got < 0) {
      if (platform::socketRetry(platform::lastSocketError()) != platform::SocketRetry::No) continue;
      m_error = "ошибка приема ответа от " + m_peer + ": " + socketErrorText();
      return std::nullopt;
    }
    datagram.resize(static_cast<std::size_t>(got));
    if (!m_relayed) return datagram;
    if (const auto data = socks5DatagramData(datagram))
      return std::vector<std::uint8_t>(data->begin(), data->end());
    // A malformed datagram from the relay is not the answer; wait for the real one.
    datagram.resize(LargestDatagram);
  }
}

} // namespace vex
