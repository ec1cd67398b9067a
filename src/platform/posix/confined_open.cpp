#include "platform/confined_open.h"

#include "platform/paths.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace vex::platform {

namespace {

// Non-blocking, so a FIFO planted in the folder cannot stall the thread in open(); the flag
// means nothing to the regular files that are served.
constexpr int OpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

std::optional<OpenedFile> regularFile(int fd) {
  struct stat info {};
  if (fd < 0) return std::nullopt;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  return OpenedFile{fd, static_cast<std::uint64_t>(info.st_size)};
}

// For kernels without openat2: the real path, links resolved, must lie inside the real
// folder. A link swapped in between the check and the open is the gap this leaves.
std::optional<OpenedFile> openByRealPath(const std::string& folder, const std::string& relative) {
  std::error_code ec;
  const std::string realFolder = withTrailingDelimiter(fs::canonical(folder, ec).string());
  if (ec) return std::nullopt;
  const std::string realFile = fs::canonical(realFolder + relative, ec).string();
  if (ec || !realFile.starts_with(realFolder)) return std::nullopt;
  return regularFile(open(realFile.c_str(), OpenFlags | O_NOFOLLOW));
}

// The folder as each thread holds it open. Opening it for every request costs two calls
// per answer; held for a second at most, it follows a folder that a rebuild swapped in, and
// a request that finds nothing in the held folder looks again.
class HeldFolder {
public:
  ~HeldFolder() { release(); }

  int get(const std::string& folder, bool fresh) {
    const auto now = std::chrono::steady_clock::now();
    if (fresh || m_fd < 0 || folder != m_folder || now - m_openedAt > MaxAge) {
      release();
      m_fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      m_folder = folder;
      m_openedAt = now;
    }
    return m_fd;
  }

private:
  static constexpr std::chrono::seconds MaxAge{1};
  void release() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }
  int m_fd = -1;
  std::string m_folder;
  std::chrono::steady_clock::time_point m_openedAt;
};

int openBelow(int root, const std::string& relative) {
  open_how how{};
  how.flags = OpenFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

} // namespace

// The kernel resolves the path and refuses any step that leaves the folder, links included.
std::optional<OpenedFile> openInsideFolder(const std::string& folder, const std::string& relative) {
  thread_local HeldFolder held;
  int root = held.get(folder, false);
  if (root < 0) return std::nullopt;
  int fd = openBelow(root, relative);
  if (fd < 0 && errno == ENOENT) { // the held folder may have been replaced meanwhile
    root = held.get(folder, true);
    if (root < 0) return std::nullopt;
    fd = openBelow(root, relative);
  }
  // Older kernels lack the call; older container filters refuse it with EPERM.
  if (fd < 0 && (errno == ENOSYS || errno == EPERM)) return openByRealPath(folder, relative);
  return regularFile(fd);
}

} // namespace vex::platform
