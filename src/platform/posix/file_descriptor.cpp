/*
 * POSIX descriptor helpers: opening an existing regular file for reading together with its size,
 * creating a file that must not yet exist, and reading or writing a whole buffer across short
 * transfers. Failures put a readable reason into the optional failure text.
 */
#include "platform/file_descriptor.h"

#include "core/error_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vex::platform {

std::optional<OpenedFile> openForReading(const std::string& path, std::string* failure) {
  // Non-blocking, so that a FIFO cannot stall open(); the flag means nothing to regular files.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat info {};
  // fstat runs on the opened descriptor, so the type and size checked belong to the file actually
  // opened.
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    if (failure) *failure = systemErrorText(errno);
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    if (failure) *failure = S_ISDIR(info.st_mode) ? systemErrorText(EISDIR) : "это не обычный файл";
    ::close(fd);
    return std::nullopt;
  }
  return OpenedFile{fd, static_cast<std::uint64_t>(info.st_size)};
}

int createNewFile(const std::string& path, std::string* failure) {
  // O_EXCL with O_NOFOLLOW fails on any existing entry, a link included, so an existing file is
  // never reused or truncated.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && failure) *failure = systemErrorText(errno);
  return fd;
}

bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means end of file before size bytes arrived, which counts as failure; interrupted calls
    // are retried.
    if (got <= 0) return false;
    out += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd, in, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    in += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool closeFile(int fd) { return ::close(fd) == 0; }

} // namespace vex::platform
