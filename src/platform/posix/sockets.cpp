/*
 * Maps the portable socket calls onto POSIX. Sockets open close-on-exec and non-blocking, so
 * connect and I/O may report EINPROGRESS or EAGAIN, which socketRetry sorts into retry now, retry
 * after waitForSocket, or give up.
 */
#include "platform/sockets.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vex::platform {

bool socketsReady() { return true; }

SocketHandle openSocket(int family, int type) { return ::socket(family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

void closeSocket(SocketHandle socket) { ::close(socket); }

int lastSocketError() { return errno; }

SocketRetry socketRetry(int error) {
  if (error == EINTR) return SocketRetry::Now;
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS) return SocketRetry::AfterWait;
  return SocketRetry::No;
}

int connectionError(SocketHandle socket) {
  int error = 0;
  socklen_t size = sizeof error;
  // Once a non-blocking connect has finished, SO_ERROR holds its outcome; 0 means connected.
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

int waitForSocket(SocketHandle socket, bool writing, std::chrono::milliseconds timeout) {
  pollfd watched{socket, static_cast<short>(writing ? POLLOUT : POLLIN), 0};
  return ::poll(&watched, 1, static_cast<int>(timeout.count()));
}

std::ptrdiff_t sendSome(SocketHandle socket, const void* data, std::size_t size) {
  // MSG_NOSIGNAL makes sending to a closed peer fail with an error instead of raising SIGPIPE.
  return ::send(socket, data, size, MSG_NOSIGNAL);
}

std::ptrdiff_t receiveSome(SocketHandle socket, void* buffer, std::size_t size) {
  return ::recv(socket, buffer, size, 0);
}

} // namespace vex::platform
