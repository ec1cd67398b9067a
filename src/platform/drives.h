#pragma once

#include <string>
#include <vector>

namespace vex::platform {

enum class DriveKind { Fixed, Removable, Optical };

// A mounted file system on a block device.
struct MountedDrive {
  std::string mountPoint;
  DriveKind kind;
};

// The file systems mounted from block devices, in mount order; memory and virtual file
// systems are left out.
std::vector<MountedDrive> mountedDrives(const std::string& mountTable = "/proc/self/mounts");

// Mount points of the local file systems on fixed disks, in mount order: no removable or
// optical media, no memory or virtual file systems.
std::vector<std::string> fixedDrives(const std::string& mountTable = "/proc/self/mounts");
// Mount points of one kind of media.
std::vector<std::string> drivesOfKind(DriveKind kind, const std::string& mountTable = "/proc/self/mounts");

} // namespace vex::platform
