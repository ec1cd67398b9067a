#include "files/file_info.h"

#include "core/error_text.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "translit/cp1251.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace vex {

std::int64_t FileSize64(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::error_code ec;
  if (!file || fs::is_directory(platform::nativePath(path), ec))
    throw FileError("Невозможно открыть файл '" + path + "': " + lastErrorText() + ".");
  const auto size = fs::file_size(platform::nativePath(path), ec);
  if (ec) throw FileError("Невозможно определить размер файла '" + path + "': " + errorCodeText(ec) + ".");
  return static_cast<std::int64_t>(size);
}

std::optional<FileStamp> fileStamp(const std::string& path) {
  std::error_code ec;
  const fs::path native = platform::nativePath(path);
  const fs::file_status status = fs::status(native, ec);
  if (ec || !fs::exists(status)) return std::nullopt;
  FileStamp stamp;
  if (fs::is_regular_file(status)) stamp.size = static_cast<std::int64_t>(fs::file_size(native, ec));
  const fs::file_time_type written = fs::last_write_time(native, ec);
  if (ec) return std::nullopt;
  stamp.modified = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(fs::file_time_type::clock::to_sys(written)));
  return stamp;
}

bool sameFileContent(const std::string& first, const std::string& second) {
  std::error_code ec, ec2;
  const auto size = fs::file_size(platform::nativePath(first), ec);
  if (ec || size != fs::file_size(platform::nativePath(second), ec2) || ec2) return false;
  std::ifstream a(first, std::ios::binary), b(second, std::ios::binary);
  if (!a || !b) return false;
  std::vector<char> blockA(64 * 1024), blockB(64 * 1024);
  while (a && b) {
    a.read(blockA.data(), static_cast<std::streamsize>(blockA.size()));
    b.read(blockB.data(), static_cast<std::streamsize>(blockB.size()));
    if (a.gcount() != b.gcount() || !std::equal(blockA.begin(), blockA.begin() + a.gcount(), blockB.begin()))
      return false;
  }
  return !a.bad() && !b.bad();
}

bool entryExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(platform::nativePath(path), ec));
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(platform::nativePath(path), ec);
}

std::string lastErrorText() { return systemErrorText(errno); }

namespace {

std::filesystem::path realPath(const std::string& folder) {
  const std::filesystem::path path = platform::nativePath(platform::withoutTrailingDelimiter(folder));
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : real;
}

} // namespace

std::vector<std::string> fileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  // increment(ec): a folder that fails half-way ends the list instead of raising.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(platform::nativePath(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  // Name order, so that every caller (the catalog build among them) lists a folder alike.
  std::sort(names.begin(), names.end());
  return names;
}

// Copying a folder onto itself must be refused, whatever the two texts look like: links and
// ".." are resolved first. The program treats names that differ only in letter case as one
// folder, but on Linux that holds only where the file system says so (a case-insensitive
// mount), so such names count as one folder only when they lead to the same file (inode, or
// volume and file index on Windows).
bool sameFolder(const std::string& first, const std::string& second) {
  const std::filesystem::path a = realPath(first);
  const std::filesystem::path b = realPath(second);
  if (a == b) return true;
  std::error_code ec;
  return lowerCp1251Letters(a.string()) == lowerCp1251Letters(b.string()) && std::filesystem::equivalent(a, b, ec);
}

} // namespace vex
