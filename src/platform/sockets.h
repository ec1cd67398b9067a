#pragma once

// The system's sockets: BSD sockets, or Winsock 2 on Windows. Their calls (getaddrinfo,
// connect, bind, getsockname, inet_pton...) take the same arguments on both and are used as
// they are; what differs goes through the functions below.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <chrono>
#include <cstddef>

namespace vex::platform {

#ifdef _WIN32
using SocketHandle = SOCKET;
#else
using SocketHandle = int;
#endif
inline constexpr SocketHandle NoSocket = static_cast<SocketHandle>(-1);

// The error numbers the program gives to failures it finds itself, in the numbering of
// lastSocketError().
#ifdef _WIN32
inline constexpr int ConnectionRefused = WSAECONNREFUSED;
inline constexpr int ConnectionTimedOut = WSAETIMEDOUT;
inline constexpr int ConnectionReset = WSAECONNRESET;
#else
inline constexpr int ConnectionRefused = ECONNREFUSED;
inline constexpr int ConnectionTimedOut = ETIMEDOUT;
inline constexpr int ConnectionReset = ECONNRESET;
#endif

// Makes the socket calls usable, once per process: Winsock must be started before any of
// them, name lookups included. False when it cannot be, with lastSocketError() set.
bool socketsReady();

// A socket that does not block and is not inherited by programs started later; NoSocket when
// there is none, with lastSocketError() set.
SocketHandle openSocket(int family, int type);
void closeSocket(SocketHandle socket);

// The error number of the calling thread's last failed socket call: errno, or
// WSAGetLastError() on Windows. nativeErrorText (system_error_text.h) words it.
int lastSocketError();

// What to do after a call failed with the error: give up, try again at once (a signal broke
// the call off), or wait for the socket and then try again (it would have blocked; a
// connection is under way).
enum class SocketRetry { No, Now, AfterWait };
SocketRetry socketRetry(int error);

// How the connection a socket was making ended: 0 when it was made, else its error number.
int connectionError(SocketHandle socket);

// Waits until the socket can be read, or written (a failed connection counts as written).
// Positive when it can, 0 when the time ran out, negative on a failure (lastSocketError()).
int waitForSocket(SocketHandle socket, bool writing, std::chrono::milliseconds timeout);

// send() and recv(); a peer that has gone never raises a signal. The count of bytes, or -1
// with lastSocketError() set.
std::ptrdiff_t sendSome(SocketHandle socket, const void* data, std::size_t size);
std::ptrdiff_t receiveSome(SocketHandle socket, void* buffer, std::size_t size);

} // namespace vex::platform
