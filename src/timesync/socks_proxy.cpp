/*
 * Speaks the client side of SOCKS 5 for a UDP time exchange. socks5Link wraps a connected socket
 * as send and receive functions, and loginSocks5 runs the method choice and the optional
 * user-and-password step over that link. associateUdp then asks for a UDP relay and turns the
 * reply into an Endpoint. connectSocks5 does resolve, connect and login in one call and hands back
 * the control socket, whose connection the relay lives as long as. Each datagram sent to the relay
 * begins with socks5DatagramHeader, and socks5DatagramData strips the same kind of header from
 * datagrams that come back.
 */
#include "timesync/socks_proxy.h"

#include <algorithm>
#include <cstring>

namespace vex {

namespace {

constexpr std::uint8_t Version5 = 5;
constexpr std::uint8_t NoLogin = 0x00;
constexpr std::uint8_t UserPassword = 0x02;
constexpr std::uint8_t NoAcceptableMethod = 0xFF;
constexpr std::uint8_t UdpAssociate = 3;
constexpr std::uint8_t AddressIPv4 = 1;
constexpr std::uint8_t AddressName = 3;
constexpr std::uint8_t AddressIPv6 = 4;

// Text for a nonzero REP code of a SOCKS 5 reply: codes 1 to 8 get a description, and any other
// code is shown by its number.
std::string replyText(std::uint8_t code) {
  switch (code) {
  case 1: return "общий сбой сервера";
  case 2: return "соединение запрещено правилами";
  case 3: return "сеть недоступна";
  case 4: return "узел недоступен";
  case 5: return "в соединении отказано";
  case 6: return "истек срок TTL";
  case 7: return "команда не поддерживается";
  case 8: return "тип адреса не поддерживается";
  default: return "код ответа " + std::to_string(code);
  }
}

// Writes the port in network order, high byte first: 1080 gives 0x04 then 0x38.
void appendPort(std::vector<std::uint8_t>& bytes, int port) {
  bytes.push_back(static_cast<std::uint8_t>(port >> 8));
  bytes.push_back(static_cast<std::uint8_t>(port & 0xFF));
}

// The address field of a request: the family's code, the address and the port.
void appendAddress(std::vector<std::uint8_t>& bytes, const sockaddr_storage& address) {
  // Any family other than AF_INET6 is read as sockaddr_in. The address bytes are copied as stored,
  // already in network order, while the port is turned to host order first so that appendPort can
  // write it high byte first.
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    bytes.push_back(AddressIPv6);
    bytes.insert(bytes.end(), v6.sin6_addr.s6_addr, v6.sin6_addr.s6_addr + 16);
    appendPort(bytes, ntohs(v6.sin6_port));
  } else {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    const auto* octets = reinterpret_cast<const std::uint8_t*>(&v4.sin_addr.s_addr);
    bytes.push_back(AddressIPv4);
    bytes.insert(bytes.end(), octets, octets + 4);
    appendPort(bytes, ntohs(v4.sin_port));
  }
}

// Length of the address field (code, address, port) that starts the bytes; 0 when unknown.
std::size_t addressFieldLength(std::span<const std::uint8_t> bytes) {
  // For a name, code 3 and length byte 11 give 1 + 1 + 11 + 2 = 15; with only the code byte
  // present there is no length to read, so the result is 0.
  if (bytes.empty()) return 0;
  switch (bytes[0]) {
  case AddressIPv4: return 1 + 4 + 2;
  case AddressIPv6: return 1 + 16 + 2;
  case AddressName: return bytes.size() > 1 ? 1 + 1 + bytes[1] + 2 : 0;
  default: return 0;
  }
}

} // namespace

// Socks4 and Socks4a get their own names; Socks5 and any other value read as SOCKS 5.
std::string versionName(SocksProxy::Version version) {
  switch (version) {
  case SocksProxy::Version::Socks4: return "SOCKS 4";
  case SocksProxy::Version::Socks4a: return "SOCKS 4a";
  default: return "SOCKS 5";
  }
}

Socks5Link socks5Link(platform::SocketHandle control, Deadline deadline) {
  Socks5Link link;
  // Both functions capture the handle and the single deadline by value, so every step of the
  // dialogue over this link shares one end time rather than getting a fresh one.
  link.send = [control, deadline](std::span<const std::uint8_t> bytes) {
    return sendAll(control, bytes, deadline);
  };
  link.receive = [control, deadline](std::size_t count) { return receiveExactly(control, count, deadline); };
  // getpeername takes the buffer size in and gives the real address length out; that length also
  // feeds the text that names the proxy in errors.
  link.proxy.length = sizeof link.proxy.address;
  getpeername(control, reinterpret_cast<sockaddr*>(&link.proxy.address), &link.proxy.length);
  link.proxy.text = endpointText(reinterpret_cast<const sockaddr*>(&link.proxy.address), link.proxy.length);
  return link;
}

bool loginSocks5(const Socks5Link& link, const SocksProxy& proxy, std::string& error) {
  const std::string& name = link.proxy.text;
  // Offers exactly one method (the second byte is the count of methods), so the reply must name
  // that same method.
  std::vector<std::uint8_t> greeting = {Version5, 1, NoLogin};
  if (proxy.authenticate) greeting = {Version5, 1, UserPassword};
  if (!link.send(greeting)) {
    error = "прокси-сервер " + name + " не принял приветствие";
    return false;
  }
  const auto chosen = link.receive(2);
  if (!chosen || (*chosen)[0] != Version5) {
    error = "прокси-сервер " + name + " не ответил как SOCKS 5";
    return false;
  }
  // Byte 0xFF means no method is acceptable; any answer other than the one offered is refused the
  // same way, with a message that depends on which method was offered.
  if ((*chosen)[1] == NoAcceptableMethod || (*chosen)[1] != greeting[2]) {
    error = "прокси-сервер " + name + (proxy.authenticate ? " не принимает вход по имени и паролю"
                                                           : " требует имя и пароль");
    return false;
  }
  if (!proxy.authenticate) return true;
  // Each length goes into a single byte of the request, hence the 255-byte limit.
  if (proxy.user.size() > 255 || proxy.password.size() > 255) {
    error = "имя или пароль для прокси-сервера " + name + " длиннее 255 байт";
    return false;
  }
  // The request is version 1, the name length, the name, the password length and the password:
  // user "ab" and password "xyz" give 01 02 'a' 'b' 03 'x' 'y' 'z'. Of the reply, only the status
  // byte is checked, and 0 means accepted.
  std::vector<std::uint8_t> request = {1, static_cast<std::uint8_t>(proxy.user.size())};
  request.insert(request.end(), proxy.user.begin(), proxy.user.end());
  request.push_back(static_cast<std::uint8_t>(proxy.password.size()));
  request.insert(request.end(), proxy.password.begin(), proxy.password.end());
  const bool sent = link.send(request);
  // When sending fails nothing is read, and the same message as for a refusal is set.
  const auto status = sent ? link.receive(2) : std::nullopt;
  if (!status || (*status)[1] != 0) {
    error = "прокси-сервер " + name + " не принял имя пользователя и пароль";
    return false;
  }
  return true;
}

Socket connectSocks5(const SocksProxy& proxy, Deadline deadline, std::string& error) {
  // resolve writes error itself when it finds nothing, so an empty result returns at once.
  const std::vector<Endpoint> endpoints = resolve(proxy.host, proxy.port, SOCK_STREAM, false, error);
  if (endpoints.empty()) return {};
  Socket control = connectStream(endpoints, deadline, error);
  if (!control.isOpen()) {
    error = "прокси-сервер: " + error;
    return {};
  }
  // A failed login returns an empty Socket, and error then holds what loginSocks5 wrote.
  if (!loginSocks5(socks5Link(control.handle(), deadline), proxy, error)) return {};
  return control;
}

std::optional<Endpoint> associateUdp(const Socks5Link& link, const Endpoint& clientAddress,
                                     std::string& error) {
  const std::string& name = link.proxy.text;
  // The header is VER, CMD and RSV, followed by the client's own address and port in the same
  // field form as any SOCKS request.
  std::vector<std::uint8_t> request = {Version5, UdpAssociate, 0};
  appendAddress(request, clientAddress.address);
  // The reply opens with four bytes: version, reply code, reserved byte and address type. The
  // bound address and port follow and are read only once the type is known.
  const auto head = link.send(request) ? link.receive(4) : std::nullopt;
  if (!head || (*head)[0] != Version5) {
    error = "прокси-сервер " + name + " не ответил на запрос UDP-ретранслятора";
    return std::nullopt;
  }
  if ((*head)[1] != 0) {
    error = "прокси-сервер " + name + " отказал в UDP-ретрансляторе: " + replyText((*head)[1]);
    return std::nullopt;
  }
  const std::uint8_t type = (*head)[3];
  // Only IPv4 and IPv6 relay addresses are read. For a name type, size is 0, nothing more is
  // received, port stays 0, and the relay counts as not named.
  const std::size_t size = type == AddressIPv4 ? 4 : type == AddressIPv6 ? 16 : 0;
  const auto bound = size ? link.receive(size + 2) : std::nullopt;
  // Port 0 names no relay: a datagram sent there would go nowhere, and the answer be waited
  // for until the time-out.
  const std::uint16_t port = bound ? static_cast<std::uint16_t>((*bound)[size] << 8 | (*bound)[size + 1]) : 0;
  if (port == 0) {
    error = "прокси-сервер " + name + " не назвал адрес ретранслятора";
    return std::nullopt;
  }
  // The relay listens on the proxy's host; a relay named 0.0.0.0 (or ::) listens on the
  // address we reached the proxy at.
  Endpoint relay = link.proxy;
  // bound is set here, since a port of 0 has already returned. All-zero address bytes leave the
  // proxy's own address in place, and only the port changes.
  const bool unspecified = std::all_of(bound->begin(), bound->begin() + static_cast<std::ptrdiff_t>(size),
                                       [](std::uint8_t b) { return b == 0; });
  // relay keeps the proxy's family and length, so the relay must be in the same family; an IPv4
  // relay for a proxy reached over IPv6 is refused.
  if (type == AddressIPv4 && relay.address.ss_family == AF_INET) {
    auto& v4 = reinterpret_cast<sockaddr_in&>(relay.address);
    if (!unspecified) std::memcpy(&v4.sin_addr, bound->data(), 4);
    v4.sin_port = htons(port);
  } else if (type == AddressIPv6 && relay.address.ss_family == AF_INET6) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(relay.address);
    if (!unspecified) std::memcpy(&v6.sin6_addr, bound->data(), 16);
    v6.sin6_port = htons(port);
  } else {
    error = "прокси-сервер " + name + " назвал ретранслятор в другом семействе адресов";
    return std::nullopt;
  }
  relay.text = endpointText(reinterpret_cast<const sockaddr*>(&relay.address), relay.length);
  return relay;
}

std::vector<std::uint8_t> socks5DatagramHeader(const std::string& host, int port) {
  // Two reserved bytes and a fragment number of 0 come first, then the destination address field.
  std::vector<std::uint8_t> header = {0, 0, 0};
  sockaddr_storage address{};
  // A literal IPv4 address is tried first, then IPv6. address was zeroed, so the parts not written
  // stay 0.
  if (inet_pton(AF_INET, host.c_str(), &reinterpret_cast<sockaddr_in&>(address).sin_addr) == 1) {
    address.ss_family = AF_INET;
    reinterpret_cast<sockaddr_in&>(address).sin_port = htons(static_cast<std::uint16_t>(port));
    appendAddress(header, address);
  } else if (inet_pton(AF_INET6, host.c_str(), &reinterpret_cast<sockaddr_in6&>(address).sin6_addr) == 1) {
    address.ss_family = AF_INET6;
    reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(static_cast<std::uint16_t>(port));
    appendAddress(header, address);
  } else {
    // Names go to the proxy, which may be the only one that can resolve them.
    const std::string name = host.substr(0, 255);
    header.push_back(AddressName);
    header.push_back(static_cast<std::uint8_t>(name.size()));
    header.insert(header.end(), name.begin(), name.end());
    appendPort(header, port);
  }
  return header;
}

// The header is three bytes plus the address field. For an IPv4 sender that is 3 + 7 = 10 bytes,
// so the data starts at offset 10. A nonzero fragment byte is refused, and a datagram that is
// exactly the header gives an empty span.
std::optional<std::span<const std::uint8_t>> socks5DatagramData(std::span<const std::uint8_t> datagram) {
  if (datagram.size() < 4 || datagram[2] != 0) return std::nullopt;
  const std::size_t field = addressFieldLength(datagram.subspan(3));
  if (field == 0 || datagram.size() < 3 + field) return std::nullopt;
  return datagram.subspan(3 + field);
}

} // namespace vex
