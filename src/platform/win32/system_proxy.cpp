#include "platform/system_proxy.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <winhttp.h>

namespace vex {

// The proxy of the user's Internet Settings; a configuration by script or automatic
// detection alone names no proxy here.
std::optional<std::string> systemProxyServer() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return std::nullopt;
  std::optional<std::string> server;
  if (config.lpszProxy && *config.lpszProxy) server = platform::win32::utf8(config.lpszProxy);
  for (wchar_t* text : {config.lpszProxy, config.lpszProxyBypass, config.lpszAutoConfigUrl})
    if (text) ::GlobalFree(text);
  return server;
}

} // namespace vex
