#pragma once

#include "platform/sockets.h"
#include "support/peer_process.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex::test {

// 127.0.0.1 at the port, as the socket calls take it.
sockaddr_in loopbackAddress(int port);

// A port on 127.0.0.1 that nothing listens on at the moment of asking.
int freeLoopbackPort();

// A server program started for a test on a free loopback port, stopped when the object goes.
// Paths in its command are this test's paths: under Wine each Windows path (a drive letter, a
// colon and a delimiter) reaches the program as its Unix path.
// The constructor returns once the program accepts connections; a program that exits at
// once (its port taken meanwhile) is started again on another port.
class LoopbackPeer {
public:
  using Command = std::function<std::vector<std::string>(int port)>;
  // Whether the program serves on the port yet; by default, whether it accepts a connection.
  using Ready = std::function<bool(int port)>;

  explicit LoopbackPeer(const Command& command, const Ready& ready = {});
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int port() const { return m_port; }
  // "http://127.0.0.1:PORT" followed by path.
  std::string url(std::string_view path) const;

private:
  void stop();

  PeerHandle m_peer = -1;
  int m_port = 0;
};

// Debian's Python, which has the standard modules the peers use.
inline constexpr const char* SystemPython = "/usr/bin/python3";

// Python's http.server serving the files of folder.
LoopbackPeer startStaticMirror(const std::string& folder);

// tinyproxy asking for basic authentication; its configuration and log go into folder.
LoopbackPeer startTinyproxy(const std::string& folder, const std::string& user,
                            const std::string& password);

// chronyd as an NTP server on 127.0.0.1 (stratum 8), never adjusting the clock.
LoopbackPeer startChrony(const std::string& folder);

// dante as a SOCKS 5 proxy without login that relays UDP (UDP ASSOCIATE).
LoopbackPeer startDante(const std::string& folder);

// microsocks as a SOCKS 5 proxy that wants a user name and password; it carries TCP only.
LoopbackPeer startMicrosocks(const std::string& user, const std::string& password);

// pyftpdlib serving folder to one user with write access; anonymous logins are refused.
LoopbackPeer startFtpServer(const std::string& folder, const std::string& user,
                            const std::string& password);

// A Python script that takes the port as its first argument, followed by arguments.
LoopbackPeer startPythonScript(const std::string& script,
                               const std::vector<std::string>& arguments);

} // namespace vex::test
