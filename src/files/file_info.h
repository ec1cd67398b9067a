#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vex {

// Raised by the few file routines that cannot answer with a result.
class FileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Size of a file opened read-only; raises FileError naming the file when it cannot be
// opened.
std::int64_t FileSize64(const std::string& path);

// The size of a file and when it was last written (seconds since 1970), links followed;
// nothing when it cannot be reached. A folder has size 0.
struct FileStamp {
  std::int64_t size = 0;
  std::time_t modified = 0;
};
std::optional<FileStamp> fileStamp(const std::string& path);

// Whether two files hold the same bytes; false when either cannot be read.
bool sameFileContent(const std::string& first, const std::string& second);

// True for any directory entry, a dangling link included.
bool entryExists(const std::string& path);
bool isFolder(const std::string& path);

// Whether two folder paths name one folder: links and ".." resolved, and names that differ
// only in letter case when the file system says they are one (the same file).
bool sameFolder(const std::string& first, const std::string& second);

// The names of the regular files in a folder (no sub-folders), sorted; empty when it cannot
// be read.
std::vector<std::string> fileNamesIn(const std::string& folder);

// The words for the last system error of the calling thread.
std::string lastErrorText();

} // namespace vex
