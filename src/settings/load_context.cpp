/*
 * Builds the LoadContext for reading the settings at start-up: both folders made to end in a
 * delimiter, the user name, and callbacks that ask the system proxy, the registry's user agent and
 * the anti-virus installation only when a key's default or effect calls them.
 */
#include "settings/load_context.h"

#include "antivirus/antivirus_location.h"
#include "platform/paths.h"

namespace vex {

std::string systemUserAgent(const platform::RegistryStore& registry) {
  const auto stored = registry.readString(
      platform::Hive::CurrentUser, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
      "User Agent");
  // An absent or empty registry value gives the program's built-in agent string.
  return stored && !stored->empty() ? *stored : "Mozilla/5.0 (compatible; Vexbase 6 Final)";
}

LoadContext startupLoadContext(std::string settingsDir, std::string dataDir,
                               std::string userName, const platform::RegistryStore& registry) {
  LoadContext context;
  context.settingsDir = platform::withTrailingDelimiter(std::move(settingsDir));
  context.dataDir = platform::withTrailingDelimiter(std::move(dataDir));
  context.userName = std::move(userName);
  context.systemProxy = systemProxy;
  // registry is captured by reference, so it must outlive every call of this callback and of
  // detectAntivirusVersion.
  context.systemUserAgent = [&registry] { return systemUserAgent(registry); };
  context.findAntivirusFolder = FindAntivirusFolder;
  context.detectAntivirusVersion = [&registry] { return DetectAntivirusVersion(registry); };
  return context;
}

} // namespace vex
