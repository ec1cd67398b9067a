#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vex::platform {

// The file system a path lies on (st_dev; the volume's serial number on Windows), by which a
// walk through a folder tree keeps to one. Links are followed; nothing when the path cannot
// be reached.
using VolumeId = std::uint64_t;
std::optional<VolumeId> volumeOf(const std::string& path);

// A folder itself, not a link to one (on Windows neither a junction nor any other reparse
// point, mounted volumes included).
bool isRealFolder(const std::string& path);
// The same, and on the given file system: not the mount point of another.
bool isRealFolderOn(const std::string& path, VolumeId volume);

} // namespace vex::platform
