/*
 * Small file queries built on std::filesystem; FileSize64 alone raises FileError.
 */
#include "update/file_info.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace vex {

std::int64_t FileSize64(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::error_code ec;
  // A directory can open as a stream, so it is refused here too; lastErrorText reads errno from
  // the failed open.
  if (!file || fs::is_directory(path, ec))
    throw FileError("Cannot open file '" + path + "': " + lastErrorText());
  const auto size = fs::file_size(path, ec);
  if (ec) throw FileError("Cannot read the size of '" + path + "': " + ec.message());
  return static_cast<std::int64_t>(size);
}

bool entryExists(const std::string& path) {
  std::error_code ec;
  // An entry that cannot be queried counts as absent.
  return fs::exists(fs::symlink_status(path, ec));
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string lastErrorText() { return std::strerror(errno); }

} // namespace vex
