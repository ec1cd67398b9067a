#include "platform/drives.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace vex::platform {
namespace {

// The whole-disk name of a partition device ("sda1" -> "sda", "nvme0n1p2" -> "nvme0n1").
std::string diskOf(std::string device) {
  if (device.starts_with("nvme") || device.starts_with("mmcblk")) {
    const auto p = device.rfind('p');
    return p != std::string::npos && p > 4 ? device.substr(0, p) : device;
  }
  while (!device.empty() && std::isdigit(static_cast<unsigned char>(device.back()))) device.pop_back();
  return device;
}

bool isRemovable(const std::string& device) {
  std::ifstream flag("/sys/block/" + diskOf(device) + "/removable");
  int removable = 0;
  return flag >> removable && removable != 0;
}

} // namespace

std::vector<MountedDrive> mountedDrives(const std::string& mountTable) {
  static const std::set<std::string> optical = {"iso9660", "udf"};
  std::vector<MountedDrive> drives;
  std::ifstream table(mountTable);
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    if (!device.starts_with("/dev/")) continue;
    const std::string name = device.substr(5);
    const DriveKind kind = optical.contains(type) || name.starts_with("sr") ? DriveKind::Optical
                           : isRemovable(name)                            ? DriveKind::Removable
                                                                          : DriveKind::Fixed;
    drives.push_back({mountPoint, kind});
  }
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
