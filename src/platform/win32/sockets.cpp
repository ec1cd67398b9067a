#include "platform/sockets.h"

#include <algorithm>
#include <climits>

namespace vex::platform {

bool socketsReady() {
  // Started once and never cleaned up: sockets may be in use until the process ends.
  static const int started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) WSASetLastError(started);
  return started == 0;
}

SocketHandle openSocket(int family, int type) {
  if (!socketsReady()) return NoSocket;
  const SOCKET socket = WSASocketW(family, type, 0, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return NoSocket;
  u_long nonBlocking = 1;
  if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
    const int error = WSAGetLastError();
    ::closesocket(socket);
    WSASetLastError(error);
    return NoSocket;
  }
  return socket;
}

void closeSocket(SocketHandle socket) { ::closesocket(socket); }

int lastSocketError() { return WSAGetLastError(); }

SocketRetry socketRetry(int error) {
  if (error == WSAEINTR) return SocketRetry::Now;
  // A connection under way reports WSAEWOULDBLOCK, not WSAEINPROGRESS.
  if (error == WSAEWOULDBLOCK || error == WSAEINPROGRESS) return SocketRetry::AfterWait;
  return SocketRetry::No;
}

int connectionError(SocketHandle socket) {
  int error = 0;
  int size = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) return WSAGetLastError();
  return error;
}

// select() rather than WSAPoll(), which before Windows 10 2004 never reports a connection
// that failed: the wait would last until the time-out. A failed connection shows in the
// exception set.
int waitForSocket(SocketHandle socket, bool writing, std::chrono::milliseconds timeout) {
  fd_set watched;
  FD_ZERO(&watched);
  FD_SET(socket, &watched);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  const long milliseconds = static_cast<long>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0));
  timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return ::select(0, writing ? nullptr : &watched, writing ? &watched : nullptr, writing ? &failed : nullptr, &limit);
}

std::ptrdiff_t sendSome(SocketHandle socket, const void* data, std::size_t size) {
  return ::send(socket, static_cast<const char*>(data), static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
}

std::ptrdiff_t receiveSome(SocketHandle socket, void* buffer, std::size_t size) {
  return ::recv(socket, static_cast<char*>(buffer), static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
}

} // namespace vex::platform
