#include "translit/text_file.h"

#include "platform/staged_file.h"
#include "translit/cp1251.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vex {

// Plain system calls: a stream would raise on a folder or a read error. Only regular files
// are read, so a pipe or a device in a file's place cannot hold the program up.
std::optional<std::string> readFileBytes(const std::string& path, std::string* failure) {
  const auto fail = [&](int error) -> std::optional<std::string> {
    const bool missing = error == ENOENT || error == ENOTDIR;
    if (failure) *failure = missing ? std::string() : std::strerror(error);
    return std::nullopt;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  struct stat info {};
  int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : S_ISREG(info.st_mode) ? 0 : EINVAL;
  std::string bytes;
  char buffer[64 * 1024];
  while (error == 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0)
      bytes.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0)
      break;
    else if (errno != EINTR)
      error = errno;
  }
  ::close(fd);
  if (error != 0) return fail(error);
  if (failure) failure->clear();
  return bytes;
}

std::optional<std::string> readTextFile(const std::string& path, std::string* failure) {
  const std::optional<std::string> bytes = readFileBytes(path, failure);
  if (!bytes) return std::nullopt;
  return decodeText(*bytes);
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

bool writeTextFile(const std::string& path, std::string_view text, bool ownerOnly) {
  const std::string bytes = toNativeText(text);
  platform::StagedFile staged(path);
  return staged.create() && (!ownerOnly || staged.setMode(0600)) &&
         staged.write(bytes.data(), bytes.size()) && staged.commit();
}

} // namespace vex
