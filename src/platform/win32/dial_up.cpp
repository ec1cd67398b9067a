#include "platform/dial_up.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <ras.h>
#include <raserror.h>

namespace vex::platform {
namespace {

// The connections of remote access as the system lists them; empty when it cannot.
std::vector<RASCONNW> rasConnections() {
  std::vector<RASCONNW> connections(1);
  for (;;) {
    connections[0].dwSize = sizeof(RASCONNW);
    DWORD bytes = static_cast<DWORD>(connections.size() * sizeof(RASCONNW));
    DWORD count = 0;
    const DWORD result = ::RasEnumConnectionsW(connections.data(), &bytes, &count);
    if (result == ERROR_SUCCESS) {
      connections.resize(count);
      return connections;
    }
    // More connections than room: bytes tells how much is needed (they may grow meanwhile).
    if (result != ERROR_BUFFER_TOO_SMALL) return {};
    connections.resize(bytes / sizeof(RASCONNW) + 1);
  }
}

} // namespace

std::vector<DialUpConnection> activeDialUpConnections() {
  std::vector<DialUpConnection> connections;
  for (const RASCONNW& connection : rasConnections())
    connections.push_back({win32::utf8(connection.szEntryName), win32::utf8(connection.szDeviceType),
                           win32::utf8(connection.szDeviceName)});
  return connections;
}

bool hangUpDialUp(const std::string& name) {
  const std::wstring entry = win32::wide(name);
  for (const RASCONNW& connection : rasConnections())
    if (entry == connection.szEntryName) return ::RasHangUpW(connection.hrasconn) == ERROR_SUCCESS;
  return false;
}

} // namespace vex::platform
