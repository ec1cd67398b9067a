#include "support/loopback_servers.h"

#include "support/scratch_dir.h"
#include "timesync/socket_io.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

namespace vex::test {

namespace {

using namespace std::chrono_literals;

// Each start waits up to 5 s, polling every 20 ms, and up to 3 ports are tried, so a peer that
// never serves costs about 15 s before the constructor throws.
constexpr auto StartTimeout = 5s;
constexpr int StartAttempts = 3;

bool connectsNow(int port) {
  const Socket socket(platform::openSocket(AF_INET, SOCK_STREAM));
  if (!socket.isOpen()) return false;
  const sockaddr_in address = loopbackAddress(port);
  // An immediate connect means something is listening.
  if (connect(socket.handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  // When connect reports that it must be waited for, success needs the socket to become writable
  // within 500 ms with no pending connection error. Any other failure means nothing is listening
  // yet.
  return platform::socketRetry(platform::lastSocketError()) == platform::SocketRetry::AfterWait &&
         platform::waitForSocket(socket.handle(), true, 500ms) > 0 && platform::connectionError(socket.handle()) == 0;
}

// Whether an SNTP request to the port gets a full reply within a moment.
bool answersTime(int port) {
  const Socket socket(platform::openSocket(AF_INET, SOCK_DGRAM));
  if (!socket.isOpen()) return false;
  const sockaddr_in address = loopbackAddress(port);
  // A 48-byte request with only the first byte set and the rest zero.
  char message[48] = {0x1B};
  char reply[64];
  // Only a reply of at least 48 bytes within 100 ms counts. A shorter reply, or none at all, means
  // the server is not answering yet.
  return sendto(socket.handle(), message, sizeof message, 0, reinterpret_cast<const sockaddr*>(&address),
                sizeof address) == sizeof message &&
         platform::waitForSocket(socket.handle(), false, 100ms) > 0 &&
         platform::receiveSome(socket.handle(), reply, sizeof reply) >= 48;
}

} // namespace

sockaddr_in loopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int freeLoopbackPort() {
  const Socket socket(platform::openSocket(AF_INET, SOCK_STREAM));
  sockaddr_in address = loopbackAddress(0);
  socklen_t size = sizeof address;
  // Binding port 0 lets the system pick an unused port, and getsockname reads it back. For
  // example, 41234 arrives in network order and ntohs turns it into the int returned. Nothing
  // holds the port for the caller, so another process may take it before the peer binds.
  if (!socket.isOpen() || bind(socket.handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket.handle(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no free loopback port");
  return ntohs(address.sin_port);
}

LoopbackPeer::LoopbackPeer(const Command& command, const Ready& ready) {
  // Without a Ready check, a successful TCP connect counts as serving.
  const Ready serving = ready ? ready : Ready(connectsNow);
  std::string program;
  for (int attempt = 0; attempt < StartAttempts; ++attempt) {
    m_port = freeLoopbackPort();
    // The command is built again for each port, so start functions that write a configuration file
    // rewrite it with the new port number.
    const std::vector<std::string> arguments = command(m_port);
    program = arguments.front();
    m_peer = startPeerProgram(arguments);
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      // A program that has already exited (its port taken meanwhile) ends the wait at once, and
      // the next attempt uses another port.
      if (peerProgramExited(m_peer)) break;
      if (serving(m_port)) return;
      std::this_thread::sleep_for(20ms);
    }
    // A destructor never runs for an object whose constructor threw, so each failed attempt must
    // stop its own program here.
    stop();
  }
  // program holds the path from the last attempt, for the message.
  throw std::runtime_error(program + " does not accept connections");
}

LoopbackPeer::~LoopbackPeer() { stop(); }

std::string LoopbackPeer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

void LoopbackPeer::stop() {
  // A handle that was never set, or was already stopped, is skipped. Setting it to -1 afterwards
  // makes a later call, such as the destructor's, do nothing.
  if (m_peer <= 0) return;
  stopPeerProgram(m_peer);
  m_peer = -1;
}

LoopbackPeer startStaticMirror(const std::string& folder) {
  return LoopbackPeer([folder](int port) {
    return std::vector<std::string>{SystemPython, "-m",        "http.server", std::to_string(port),
                                    "--bind",     "127.0.0.1", "--directory", folder};
  });
}

LoopbackPeer startTinyproxy(const std::string& folder, const std::string& user,
                            const std::string& password) {
  const std::string config = folder + "/tinyproxy.conf";
  // The log and pid paths are opened by the peer itself, so they use the folder as the peer sees
  // it.
  const std::string files = peerPath(folder);
  return LoopbackPeer([=](int port) {
    writeFile(config, "Port " + std::to_string(port) +
                          "\n"
                          "Listen 127.0.0.1\n"
                          "Timeout 30\n"
                          "LogFile \"" +
                          files +
                          "/tinyproxy.log\"\n"
                          "PidFile \"" +
                          files +
                          "/tinyproxy.pid\"\n"
                          "Allow 127.0.0.1\n"
                          "BasicAuth " +
                          user + " " + password +
                          "\n"
                          "DisableViaHeader Yes\n");
    return std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", config};
  });
}

LoopbackPeer startChrony(const std::string& folder) {
  const std::string config = folder + "/chrony.conf";
  const std::string files = peerPath(folder);
  return LoopbackPeer(
      [=](int port) {
        // cmdport 0 leaves chronyd without a command port, and its pid and drift files go under
        // the test's folder.
        writeFile(config, "port " + std::to_string(port) +
                              "\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\n"
                              "cmdport 0\npidfile " + files + "/chronyd.pid\ndriftfile " +
                              files + "/chrony.drift\n");
        return std::vector<std::string>{"/usr/sbin/chronyd", "-d", "-x", "-f", config};
      },
      answersTime);
}

LoopbackPeer startDante(const std::string& folder) {
  const std::string config = folder + "/danted.conf";
  const std::string files = peerPath(folder);
  return LoopbackPeer([=](int port) {
    writeFile(config, "logoutput: " + files + "/danted.log\n"
                      "internal: 127.0.0.1 port = " + std::to_string(port) + "\n"
                      "external: 127.0.0.1\n"
                      "clientmethod: none\n"
                      "socksmethod: none\n"
                      "user.privileged: root\n"
                      "user.unprivileged: nobody\n"
                      "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                      "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 command: bind connect "
                      "udpassociate bindreply udpreply }\n");
    return std::vector<std::string>{"/usr/sbin/danted", "-f", config, "-p",
                                    folder + "/danted.pid"};
  });
}

LoopbackPeer startMicrosocks(const std::string& user, const std::string& password) {
  return LoopbackPeer([=](int port) {
    return std::vector<std::string>{"/usr/bin/microsocks", "-i", "127.0.0.1", "-p",
                                    std::to_string(port), "-u", user, "-P", password};
  });
}

LoopbackPeer startFtpServer(const std::string& folder, const std::string& user,
                            const std::string& password) {
  return LoopbackPeer([=](int port) {
    return std::vector<std::string>{SystemPython, "-m",     "pyftpdlib", "-i",
                                    "127.0.0.1",  "-p",     std::to_string(port),
                                    "-w",         "-u",     user,        "-P",
                                    password,     "-d",     folder};
  });
}

LoopbackPeer startPythonScript(const std::string& script,
                               const std::vector<std::string>& arguments) {
  // arguments is captured by reference. The lambda is called only inside the LoopbackPeer
  // constructor, before this function returns.
  return LoopbackPeer([&](int port) {
    std::vector<std::string> command{SystemPython, script, std::to_string(port)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  });
}

} // namespace vex::test
