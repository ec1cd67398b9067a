#include "support/peer_process.h"

#include "platform/win32/wide_text.h"
#include "support/win32/peer_broker.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

namespace vex::test {

namespace {

// The first line of the broker's reply to a request.
std::string brokerSays(const std::vector<std::string>& words) {
  const std::string reply = askPeerBroker(words);
  return reply.substr(0, reply.find('\n'));
}

} // namespace

PeerHandle startPeerProgram(const std::vector<std::string>& command) {
  std::vector<std::string> request = commandForPeerBroker(command);
  request.insert(request.begin(), "start");
  const std::string reply = brokerSays(request);
  const PeerHandle peer = std::atol(reply.c_str());
  if (peer <= 0) throw std::runtime_error("cannot start " + command.front() + ": " + reply);
  return peer;
}

bool peerProgramExited(PeerHandle peer) { return brokerSays({"exited", std::to_string(peer)}) == "yes"; }

void stopPeerProgram(PeerHandle peer) { brokerSays({"stop", std::to_string(peer)}); }

// Wine's own translation of a Windows path into the Unix path behind it, with the drive's
// symbolic link resolved by the broker.
std::string peerPath(const std::string& path) {
  using UnixFileName = char*(CDECL*)(const wchar_t*);
  static const auto unixFileName = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixFileName == nullptr) throw std::runtime_error("Linux peers need Wine: no Unix path for " + path);
  char* unixPath = unixFileName(platform::win32::wide(path).c_str());
  if (unixPath == nullptr) throw std::runtime_error("Wine has no Unix path for " + path);
  const std::string wineView(unixPath);
  ::HeapFree(::GetProcessHeap(), 0, unixPath);
  return brokerSays({"realpath", wineView});
}

} // namespace vex::test
