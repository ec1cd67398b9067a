#pragma once

#include <string>
#include <vector>

namespace vex::platform {

// Mount points of the local file systems on fixed disks, in mount order: no removable or
// optical media, no memory or virtual file systems.
std::vector<std::string> fixedDrives(const std::string& mountTable = "/proc/self/mounts");

} // namespace vex::platform
