/*
 * Lists mounted file systems whose source is a /dev/ device, each with its mount point and kind.
 * mountedDrives reads the table line by line through parseMount, which undoes octal escapes with
 * decodeMountField, and drops mounts of single files. showsAgain then drops mounts that only
 * repeat what another mount of the same device shows, and kindOf names each remaining one optical,
 * removable or fixed.
 */
#include "platform/drives.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace vex::platform {
namespace {

// The whole-disk name of a partition device ("sda1" -> "sda", "nvme0n1p2" -> "nvme0n1").
std::string diskOf(std::string device) {
  // These partition names end in p and a number: "nvme0n1p2" cuts at its last p to "nvme0n1",
  // "mmcblk0p1" to "mmcblk0"; a whole-disk name such as "nvme0n1" has no p and is kept.
  if (device.starts_with("nvme") || device.starts_with("mmcblk")) {
    const auto p = device.rfind('p');
    return p != std::string::npos && p > 4 ? device.substr(0, p) : device;
  }
  while (!device.empty() && std::isdigit(static_cast<unsigned char>(device.back()))) device.pop_back();
  return device;
}

bool isRemovable(const std::string& device) {
  // A missing or unreadable flag file reads as not removable.
  std::ifstream flag("/sys/block/" + diskOf(device) + "/removable");
  int removable = 0;
  return flag >> removable && removable != 0;
}

// One line of the mount table, of a file system on a block device.
struct Mount {
  std::string device; // major:minor
  std::string root;   // the folder of the file system seen at the mount point
  std::string point;
  std::string type;
  std::string source;
};

// "36 35 98:0 /root /point options [optional fields...] - type source super-options"
bool parseMount(const std::string& line, Mount& mount) {
  std::istringstream fields(line);
  std::string id, parent, options, field;
  if (!(fields >> id >> parent >> mount.device >> mount.root >> mount.point >> options)) return false;
  // Skips the optional fields; a line that never reaches the "-" separator is refused.
  while (fields >> field && field != "-") {
  }
  if (field != "-" || !(fields >> mount.type >> mount.source)) return false;
  mount.root = decodeMountField(mount.root);
  mount.point = decodeMountField(mount.point);
  mount.source = decodeMountField(mount.source);
  return true;
}

bool isInside(const std::string& folder, const std::string& ancestor) {
  // Matching with a trailing slash keeps "/data2" from counting as inside "/data".
  return ancestor == "/" || folder == ancestor || folder.starts_with(ancestor + "/");
}

// A file bind-mounted over a file; a mount point that cannot be looked at is kept.
bool isMountedFile(const std::string& point) {
  struct stat info {};
  return ::stat(point.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Another mount of the same file system already shows everything this one shows.
bool showsAgain(const std::vector<Mount>& mounts, std::size_t index) {
  const Mount& mount = mounts[index];
  for (std::size_t other = 0; other < mounts.size(); ++other) {
    if (other == index || mounts[other].device != mount.device) continue;
    // Two mounts with the same root keep only the first in the table; otherwise a mount is dropped
    // when its root lies inside another's, so for device 8:1 mounted with roots "/" and "/home"
    // only the "/" mount stays.
    if (mounts[other].root == mount.root ? other < index : isInside(mount.root, mounts[other].root)) return true;
  }
  return false;
}

DriveKind kindOf(const Mount& mount) {
  static const std::set<std::string> optical = {"iso9660", "udf"};
  // substr(5) strips "/dev/", which every kept source begins with.
  const std::string name = mount.source.substr(5);
  return optical.contains(mount.type) || name.starts_with("sr") ? DriveKind::Optical
         : isRemovable(name)                                    ? DriveKind::Removable
                                                                : DriveKind::Fixed;
}

} // namespace

std::string decodeMountField(const std::string& field) {
  const auto isOctal = [&field](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
  std::string decoded;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // "\040" gives 4*8 = 32, a space; a backslash without three octal digits after it is kept as
    // it is.
    if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
      decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      decoded += field[i];
    }
  }
  return decoded;
}

std::vector<MountedDrive> mountedDrives(const std::string& mountTable) {
  std::vector<Mount> mounts;
  std::ifstream table(mountTable);
  for (std::string line; std::getline(table, line);) {
    Mount mount;
    if (parseMount(line, mount) && mount.source.starts_with("/dev/") && !isMountedFile(mount.point))
      mounts.push_back(std::move(mount));
  }
  std::vector<MountedDrive> drives;
  for (std::size_t i = 0; i < mounts.size(); ++i)
    if (!showsAgain(mounts, i)) drives.push_back({mounts[i].point, kindOf(mounts[i])});
  return drives;
}

std::vector<std::string> drivesOfKind(DriveKind kind, const std::string& mountTable) {
  std::vector<std::string> points;
  for (const MountedDrive& drive : mountedDrives(mountTable))
    if (drive.kind == kind) points.push_back(drive.mountPoint);
  return points;
}

std::vector<std::string> fixedDrives(const std::string& mountTable) { return drivesOfKind(DriveKind::Fixed, mountTable); }

} // namespace vex::platform
