#pragma once

#include "platform/registry_store.h"
#include "settings/key_table.h"

#include <string>

namespace vex {

// The context start-up reads the settings with: the folders, the user, and the system's
// answers for the proxy, the user agent and the anti-virus installation.
LoadContext startupLoadContext(std::string settingsDir, std::string dataDir,
                               std::string userName, const platform::RegistryStore& registry);

// The user agent the system's internet settings name, or the program's own.
std::string systemUserAgent(const platform::RegistryStore& registry);

} // namespace vex
