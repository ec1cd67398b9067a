#include "platform/network.h"

#include <windows.h>

#include <wininet.h>

namespace vex::platform {

// Windows' own judgement: a connection by LAN, modem or proxy that it takes to lead out.
bool hasDefaultRoute() {
  DWORD flags = 0;
  return ::InternetGetConnectedState(&flags, 0) != FALSE;
}

} // namespace vex::platform
