#pragma once

#include <string>
#include <vector>

namespace vex::platform {

enum class DriveKind { Fixed, Removable, Optical };

// A local file system: a drive ("C:\") on Windows, a file system mounted from a block device
// elsewhere.
struct MountedDrive {
  std::string mountPoint;
  DriveKind kind;
};

#ifdef _WIN32
// The drives of the computer that are fixed disks, removable media or optical drives, in
// letter order, as "C:\"; network, RAM and unknown drives are left out.
std::vector<MountedDrive> mountedDrives();
// Root folders of the fixed disks.
std::vector<std::string> fixedDrives();
// Root folders of one kind of drive.
std::vector<std::string> drivesOfKind(DriveKind kind);
#else
// The file systems mounted from block devices, in mount order, read from a table in the form
// of /proc/self/mountinfo. Memory and virtual file systems are left out, and so is what only
// shows a part of a listed file system again: a bind mount of a file (its mount point is not a
// folder), and a mount of the same device whose root lies inside the root of another mount of
// it (a bind of a sub-folder, or the same file system mounted twice: the first one counts).
// Mounts of one device with roots side by side, such as btrfs subvolumes, are each a drive.
std::vector<MountedDrive> mountedDrives(const std::string& mountTable = "/proc/self/mountinfo");

// Mount points of the local file systems on fixed disks, in mount order: no removable or
// optical media, no memory or virtual file systems.
std::vector<std::string> fixedDrives(const std::string& mountTable = "/proc/self/mountinfo");
// Mount points of one kind of media.
std::vector<std::string> drivesOfKind(DriveKind kind, const std::string& mountTable = "/proc/self/mountinfo");

// A field of the kernel's mount tables with its octal escapes ("\040" for a blank, "\011",
// "\012", "\134") turned back into the characters they stand for.
std::string decodeMountField(const std::string& field);
#endif

} // namespace vex::platform
