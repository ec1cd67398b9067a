#include "antivirus/antivirus_location.h"

#include "translit/cp1251.h"

#include <algorithm>

namespace vex {

std::string FindAntivirusFolder() { return {}; }

std::string DetectAntivirusVersion(const platform::RegistryStore& registry) {
  std::vector<std::string> versions =
      registry.subkeys(platform::Hive::LocalMachine, "\\Software\\Doctor Web, Ltd.\\Dr.Web");
  if (versions.empty()) return "433";
  std::sort(versions.begin(), versions.end(),
            [](const std::string& a, const std::string& b) { return lowerCp1251Letters(a) < lowerCp1251Letters(b); });
  std::string version = versions.back();
  std::erase(version, '.');
  version = version.substr(0, 3);
  // The update lists of 4.32 and 4.33 are the same.
  return version == "432" ? "433" : version;
}

} // namespace vex
