/*
 * Turns a native socket or system error code into the program's Russian text. nativeErrorText
 * looks the code up in a table of Winsock codes first. A row with an errno value defers to
 * systemErrorText, so the same failure reads alike on every platform, and a row without one
 * supplies its own words. Any code the table lacks is treated as a GetLastError code and worded by
 * windowsErrorText.
 */
#include "platform/system_error_text.h"

#include "core/error_text.h"
#include "platform/win32/windows_error.h"

#include <winsock2.h>

#include <cerrno>
#include <string_view>

namespace vex::platform {

namespace {

// A Winsock code, told in the words of the C library's error number for the same failure, or
// in words of its own where the C library has no such number. Other codes are the system's
// own (GetLastError), which windowsErrorText words.
struct SocketError {
  int code;
  int sameAs;            // an errno value, or 0
  std::string_view text; // when sameAs is 0
};

// The table is searched in order by code and the first match wins; each code appears once, so the
// order does not change the result. A row with an errno value leaves text empty, since text is
// read only when sameAs is 0.
constexpr SocketError SocketErrors[] = {
    {WSAEINTR, EINTR, {}},
    {WSAEBADF, EBADF, {}},
    {WSAEACCES, EACCES, {}},
    {WSAEFAULT, 0, "неверный адрес в памяти"},
    {WSAEINVAL, EINVAL, {}},
    {WSAEMFILE, EMFILE, {}},
    {WSAEWOULDBLOCK, EWOULDBLOCK, {}},
    {WSAEINPROGRESS, EINPROGRESS, {}},
    {WSAEALREADY, EALREADY, {}},
    {WSAENOTSOCK, ENOTSOCK, {}},
    {WSAEDESTADDRREQ, EDESTADDRREQ, {}},
    {WSAEMSGSIZE, EMSGSIZE, {}},
    {WSAEPROTOTYPE, 0, "неверный тип протокола для сокета"},
    {WSAENOPROTOOPT, 0, "параметр протокола недоступен"},
    {WSAEPROTONOSUPPORT, EPROTONOSUPPORT, {}},
    {WSAESOCKTNOSUPPORT, 0, "тип сокета не поддерживается"},
    {WSAEOPNOTSUPP, EOPNOTSUPP, {}},
    {WSAEPFNOSUPPORT, 0, "семейство протоколов не поддерживается"},
    {WSAEAFNOSUPPORT, EAFNOSUPPORT, {}},
    {WSAEADDRINUSE, EADDRINUSE, {}},
    {WSAEADDRNOTAVAIL, EADDRNOTAVAIL, {}},
    {WSAENETDOWN, ENETDOWN, {}},
    {WSAENETUNREACH, ENETUNREACH, {}},
    {WSAENETRESET, ENETRESET, {}},
    {WSAECONNABORTED, ECONNABORTED, {}},
    {WSAECONNRESET, ECONNRESET, {}},
    {WSAENOBUFS, ENOBUFS, {}},
    {WSAEISCONN, EISCONN, {}},
    {WSAENOTCONN, ENOTCONN, {}},
    {WSAESHUTDOWN, 0, "соединение уже закрыто для передачи"},
    {WSAETIMEDOUT, ETIMEDOUT, {}},
    {WSAECONNREFUSED, ECONNREFUSED, {}},
    {WSAELOOP, ELOOP, {}},
    {WSAENAMETOOLONG, ENAMETOOLONG, {}},
    {WSAEHOSTDOWN, 0, "узел не отвечает"},
    {WSAEHOSTUNREACH, EHOSTUNREACH, {}},
    {WSAEDISCON, 0, "соединение закрыто другой стороной"},
    {WSASYSNOTREADY, 0, "сетевая подсистема недоступна"},
    {WSAVERNOTSUPPORTED, 0, "версия Winsock не поддерживается"},
    {WSANOTINITIALISED, 0, "Winsock не запущен"},
    {WSATYPE_NOT_FOUND, 0, "порт не поддерживается для этого типа сокета"},
    {WSAHOST_NOT_FOUND, 0, "такое имя узла неизвестно"},
    {WSATRY_AGAIN, 0, "служба имен временно недоступна"},
    {WSANO_RECOVERY, 0, "служба имен не смогла ответить"},
    {WSANO_DATA, 0, "у имени узла нет адреса"},
};

} // namespace

// A linear search over the table. For example, WSAECONNRESET yields systemErrorText(ECONNRESET),
// WSAEFAULT yields its own text, and a code such as ERROR_ACCESS_DENIED falls through to
// windowsErrorText.
std::string nativeErrorText(int code) {
  for (const SocketError& error : SocketErrors)
    if (error.code == code) return error.sameAs != 0 ? systemErrorText(error.sameAs) : std::string(error.text);
  return win32::windowsErrorText(static_cast<unsigned long>(code));
}

} // namespace vex::platform
