#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vex {

// Raised by the few file routines that cannot answer with a result.
class FileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Size of a file opened read-only; raises FileError naming the file when it cannot be
// opened.
std::int64_t FileSize64(const std::string& path);

// True for any directory entry, a dangling link included.
bool entryExists(const std::string& path);
bool isFolder(const std::string& path);

// The system's text for the last error of the calling thread.
std::string lastErrorText();

} // namespace vex
