#include "support/win32/peer_broker.h"

#include "platform/sockets.h"
#include "support/peer_process.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace vex::test {

namespace {

bool isWindowsPath(const std::string& argument) {
  return argument.size() >= 3 && std::isalpha(static_cast<unsigned char>(argument[0])) && argument[1] == ':' &&
         (argument[2] == '\\' || argument[2] == '/');
}

} // namespace

std::string askPeerBroker(const std::vector<std::string>& words) {
  const char* port = std::getenv("VEXBASE_PEER_BROKER");
  if (port == nullptr || *port == '\0')
    throw std::runtime_error("VEXBASE_PEER_BROKER is not set: Linux peers and tools are started by the broker that "
                             "scripts/windows/test.sh runs");
  if (!platform::socketsReady()) throw std::runtime_error("Winsock cannot be started");
  // A blocking socket of its own: a request is short and the broker is on this machine.
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string request;
  for (const std::string& word : words) request += word + '\0';
  // A broker that never answers fails the test rather than holding up the whole run; the
  // wait outlasts the broker's own limit on a tool it runs (300 s).
  const DWORD answerWithinMs = 330000;
  if (socket != INVALID_SOCKET)
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&answerWithinMs), sizeof answerWithinMs);
  std::string reply;
  if (socket != INVALID_SOCKET && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(socket, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size()) &&
      ::shutdown(socket, SD_SEND) == 0) {
    char buffer[4096];
    for (int n; (n = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
  }
  if (socket != INVALID_SOCKET) ::closesocket(socket);
  if (reply.find('\n') == std::string::npos)
    throw std::runtime_error("the peer broker on port " + std::string(port) + " does not answer");
  return reply;
}

std::vector<std::string> commandForPeerBroker(const std::vector<std::string>& command) {
  std::vector<std::string> words;
  for (const std::string& argument : command) words.push_back(isWindowsPath(argument) ? peerPath(argument) : argument);
  return words;
}

bool isLinuxProgram(const std::string& program) {
  return program.starts_with('/') || program.find_first_of("\\/:") == std::string::npos;
}

} // namespace vex::test
