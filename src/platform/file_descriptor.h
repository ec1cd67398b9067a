#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vex::platform {

// A file as the C library numbers it (on Windows a C runtime descriptor over the system's
// handle, which libraries such as libmicrohttpd take), with its size when it was opened.
struct OpenedFile {
  int fd = -1;
  std::uint64_t size = 0;
};

// Opens a regular file for reading, and nothing else: a FIFO or a device in a file's place
// is refused without holding the call up. Why it failed goes to `failure` when given.
std::optional<OpenedFile> openForReading(const std::string& path, std::string* failure = nullptr);

// Creates a file for writing that is not there yet; refused when anything is in its place, a
// link included, so nothing is ever written through one. -1 when it fails, with the reason
// in `failure` when given.
int createNewFile(const std::string& path, std::string* failure = nullptr);

// Exactly `size` bytes from `offset`, wherever the descriptor stands; false on a read error
// or at the end of the file.
bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);
bool writeAll(int fd, const void* data, std::size_t size);
// False when data written through the descriptor may not have reached the file.
bool closeFile(int fd);

} // namespace vex::platform
