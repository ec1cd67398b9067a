#pragma once

#include "platform/sockets.h"
#include "timesync/ntp_message.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vex::test {

// A time server on 127.0.0.1 that answers each request with what the test makes of it:
// the replies a real server would never send (wrong mode, stratum 0, zero times, short
// datagrams, a time hours away), or none at all.
class ScriptedTimeServer {
public:
  using Reply = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& request)>;

  // port 0 takes a free port. The program's own port (123), which a run of the program cannot
  // be told otherwise, is shared (SO_REUSEPORT) with any other test's server there, all of
  // which answer alike.
  explicit ScriptedTimeServer(Reply reply, int port = 0) : m_reply(std::move(reply)) {
    m_socket = platform::openSocket(AF_INET, SOCK_DGRAM);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
#ifdef SO_REUSEPORT
    const int shared = 1;
    if (port != 0 && m_socket != platform::NoSocket)
      setsockopt(m_socket, SOL_SOCKET, SO_REUSEPORT, &shared, sizeof shared);
#endif
    socklen_t size = sizeof address;
    if (m_socket == platform::NoSocket ||
        bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("no UDP port for the scripted time server");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
  }
  ~ScriptedTimeServer() {
    m_stop = true;
    m_thread.join();
    platform::closeSocket(m_socket);
  }

  int port() const { return m_port; }
  int requests() const { return m_requests; }

private:
  void serve() {
    while (!m_stop) {
      if (platform::waitForSocket(m_socket, false, std::chrono::milliseconds(20)) <= 0) continue;
      std::vector<std::uint8_t> request(512);
      sockaddr_storage from{};
      socklen_t size = sizeof from;
      const auto got = recvfrom(m_socket, reinterpret_cast<char*>(request.data()), static_cast<int>(request.size()),
                                0, reinterpret_cast<sockaddr*>(&from), &size);
      if (got < 0) continue;
      request.resize(static_cast<std::size_t>(got));
      ++m_requests;
      const std::vector<std::uint8_t> reply = m_reply(request);
      if (!reply.empty())
        sendto(m_socket, reinterpret_cast<const char*>(reply.data()), static_cast<int>(reply.size()), 0,
               reinterpret_cast<const sockaddr*>(&from), size);
    }
  }

  Reply m_reply;
  platform::SocketHandle m_socket = platform::NoSocket;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

// The fields of a server's reply that the tests vary.
struct ReplyFields {
  unsigned leap = 0;
  unsigned mode = 4;
  unsigned stratum = 2;
  double offsetSeconds = 0; // how far the server's time is from the computer's clock
  bool zeroReceive = false;
  bool zeroTransmit = false;
  std::size_t size = NtpMessageSize;
};

inline UnixTime wallClockNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

inline std::vector<std::uint8_t> serverReply(const ReplyFields& fields) {
  std::vector<std::uint8_t> reply(std::max(fields.size, NtpMessageSize));
  reply[0] = static_cast<std::uint8_t>(fields.leap << 6 | 3 << 3 | fields.mode);
  reply[1] = static_cast<std::uint8_t>(fields.stratum);
  const NtpTimestamp now = encodeNtpTimestamp(wallClockNow() + fields.offsetSeconds);
  const auto put = [&reply](std::size_t at, NtpTimestamp stamp) {
    for (std::size_t i = 0; i < 4; ++i) {
      reply[at + i] = static_cast<std::uint8_t>(stamp.seconds >> (24 - 8 * i));
      reply[at + 4 + i] = static_cast<std::uint8_t>(stamp.fraction >> (24 - 8 * i));
    }
  };
  put(32, fields.zeroReceive ? NtpTimestamp{} : now);
  put(40, fields.zeroTransmit ? NtpTimestamp{} : now);
  reply.resize(fields.size);
  return reply;
}

} // namespace vex::test
