// What a SOCKS 5 proxy answers the time client: the login and the UDP relay it names on the
// control connection, and the header of each datagram the relay passes back. The input is
// all the proxy says, in order, and also one datagram. A relay is taken only in the proxy's
// family with a port a datagram can go to; the data of a datagram is what its header leaves;
// the password never shows in an error.
#include "fuzz_support.h"

#include "timesync/socks_proxy.h"

#include <netinet/in.h>

#include <algorithm>

using namespace vex;

namespace {

constexpr const char* Password = "Pa55-w0rd!";
constexpr std::uint8_t Version5 = 5;
constexpr std::uint8_t AddressIPv4 = 1;
constexpr std::uint8_t AddressName = 3;
constexpr std::uint8_t AddressIPv6 = 4;

Endpoint endpointOf(const std::string& address, int port) {
  std::string error;
  const std::vector<Endpoint> found = resolve(address, port, SOCK_STREAM, false, error);
  FUZZ_CHECK(found.size() == 1);
  return found.front();
}

// The proxy as the control connection reached it, and where the client's datagrams come
// from, in either family.
struct Ends {
  Endpoint proxy;
  Endpoint client;
};

const std::vector<Ends>& families() {
  static const std::vector<Ends> both = {
      {endpointOf("198.51.100.7", 1080), endpointOf("192.0.2.1", 40123)},
      {endpointOf("2001:db8::7", 1080), endpointOf("2001:db8::1", 40123)}};
  return both;
}

// The proxy's end of the control connection: it answers with the input, in order.
struct Proxy {
  std::span<const std::uint8_t> unread;
};

Socks5Link linkTo(Proxy& proxy, const Endpoint& at) {
  Socks5Link link;
  link.send = [](std::span<const std::uint8_t>) { return true; };
  link.receive = [&proxy](std::size_t count) -> std::optional<std::vector<std::uint8_t>> {
    if (proxy.unread.size() < count) return std::nullopt;
    std::vector<std::uint8_t> bytes(proxy.unread.begin(),
                                    proxy.unread.begin() + static_cast<std::ptrdiff_t>(count));
    proxy.unread = proxy.unread.subspan(count);
    return bytes;
  };
  link.proxy = at;
  return link;
}

std::uint16_t portOf(const sockaddr_storage& address) {
  return ntohs(address.ss_family == AF_INET6
                   ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                   : reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

std::span<const std::uint8_t> addressBytes(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET6)
    return {reinterpret_cast<const sockaddr_in6&>(address).sin6_addr.s6_addr, 16};
  return {reinterpret_cast<const std::uint8_t*>(
              &reinterpret_cast<const sockaddr_in&>(address).sin_addr),
          4};
}

// reply: what the proxy answered the UDP ASSOCIATE with that gave this relay.
void checkRelay(const Endpoint& relay, std::span<const std::uint8_t> reply, const Endpoint& proxy) {
  FUZZ_CHECK(reply.size() >= 4 && reply[0] == Version5 && reply[1] == 0);
  FUZZ_CHECK(relay.address.ss_family == proxy.address.ss_family);
  FUZZ_CHECK(reply[3] == (relay.address.ss_family == AF_INET6 ? AddressIPv6 : AddressIPv4));
  const std::span<const std::uint8_t> taken = addressBytes(relay.address);
  const std::span<const std::uint8_t> named = reply.subspan(4, taken.size());
  // An address of zeros means the proxy's own.
  const bool unspecified =
      std::all_of(named.begin(), named.end(), [](std::uint8_t b) { return b == 0; });
  FUZZ_CHECK(std::ranges::equal(taken, unspecified ? addressBytes(proxy.address) : named));
  const std::size_t portAt = 4 + named.size();
  const std::uint16_t port = static_cast<std::uint16_t>(reply[portAt] << 8 | reply[portAt + 1]);
  FUZZ_CHECK(portOf(relay.address) == port);
  FUZZ_CHECK(port != 0);
  FUZZ_CHECK(relay.text.ends_with(":" + std::to_string(port)));
}

void checkDialogue(std::span<const std::uint8_t> input, const Ends& ends, bool authenticate) {
  SocksProxy settings;
  settings.authenticate = authenticate;
  settings.user = "tick";
  settings.password = Password;
  Proxy proxy{input};
  const Socks5Link link = linkTo(proxy, ends.proxy);
  std::string error;
  const bool loggedIn = loginSocks5(link, settings, error);
  FUZZ_CHECK(loggedIn == error.empty());
  FUZZ_CHECK(error.find(Password) == std::string::npos);
  if (!loggedIn) return;
  // The proxy chose the method offered, and took the user name and password when asked.
  FUZZ_CHECK(input[0] == Version5 && input[1] == (authenticate ? 2 : 0));
  FUZZ_CHECK(!authenticate || input[3] == 0);

  const std::span<const std::uint8_t> reply = proxy.unread;
  const std::optional<Endpoint> relay = associateUdp(link, ends.client, error);
  FUZZ_CHECK(relay.has_value() == error.empty());
  FUZZ_CHECK(error.find(Password) == std::string::npos);
  if (relay) checkRelay(*relay, reply, ends.proxy);
}

void checkDatagram(std::span<const std::uint8_t> datagram) {
  const auto data = socks5DatagramData(datagram);
  if (!data) return;
  // The data ends the datagram, after a header that names no fragment and one address.
  FUZZ_CHECK(data->data() >= datagram.data() &&
             data->data() + data->size() == datagram.data() + datagram.size());
  const std::size_t header = datagram.size() - data->size();
  FUZZ_CHECK(datagram[2] == 0);
  const std::uint8_t type = datagram[3];
  FUZZ_CHECK((type == AddressIPv4 && header == 10) || (type == AddressIPv6 && header == 22) ||
             (type == AddressName && header == 7u + datagram[4]));
}

// The header the client puts before a datagram is the one it strips from what comes back.
void checkHeaderRoundTrip(std::span<const std::uint8_t> payload) {
  const std::string_view text = fuzz::asText(payload.data(), payload.size());
  const std::string host(text.substr(0, text.find('\n')));
  std::vector<std::uint8_t> datagram = socks5DatagramHeader(host, 123);
  datagram.insert(datagram.end(), payload.begin(), payload.end());
  const auto data = socks5DatagramData(datagram);
  FUZZ_CHECK(data && std::ranges::equal(*data, payload));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  for (const Ends& ends : families())
    for (const bool authenticate : {false, true})
      checkDialogue(input, ends, authenticate);
  checkDatagram(input);
  checkHeaderRoundTrip(input);
  return 0;
}
