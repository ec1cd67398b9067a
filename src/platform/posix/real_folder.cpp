/*
 * Answers volume and folder questions through stat: volumeOf follows links, while isRealFolder and
 * isRealFolderOn use lstat, so a symbolic link to a folder does not count as a folder.
 */
#include "platform/real_folder.h"

#include <sys/stat.h>

namespace vex::platform {

std::optional<VolumeId> volumeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<VolumeId>(info.st_dev);
}

bool isRealFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRealFolderOn(const std::string& path, VolumeId volume) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && static_cast<VolumeId>(info.st_dev) == volume;
}

} // namespace vex::platform
