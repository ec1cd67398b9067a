/*
 * Writes files atomically: StagedFile makes a hidden temporary beside the target, callers write to
 * it and set its modes through the descriptor, and commit flushes, closes and renames it over the
 * target. Destroying one that was never committed deletes the temporary. Staging folders and
 * staged files left behind are recognized by their names and removed. Further helpers check
 * whether a file already holds given bytes, flush files, folders and file systems, and move files
 * into place.
 */
#include "platform/staged_file.h"

#include "platform/staged_names.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

namespace vex::platform {
namespace {

// The umask of this process, read without changing it (setting it to read it back would
// race with other threads).
mode_t processUmask() {
  // Read once and cached; 022 is kept when /proc/self/status cannot be opened or has no Umask
  // line.
  static const mode_t mask = [] {
    mode_t value = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "Umask: %o", &value) == 1) break;
      std::fclose(status);
    }
    return value;
  }();
  return mask;
}

// The modes a newly created file and folder get from this process.
mode_t newFileMode() { return static_cast<mode_t>(0666 & ~processUmask()); }
// With umask 022 a file gets 0666 & ~022 = 0644 and a folder gets 0755.
mode_t newFolderMode() { return static_cast<mode_t>(0777 & ~processUmask()); }

using detail::StagedSuffix;

} // namespace

std::optional<std::string> createStagingFolder(const std::string& folder, std::string_view role, bool shared) {
  const std::string base = folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder;
  // mkdtemp replaces the six X's, so folder "/d/base" gets a sibling named base, the suffix, the
  // role and six random characters.
  std::string pattern = base + std::string(StagedSuffix) + std::string(role) + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  // mkdtemp makes the folder 0700; a shared one is widened to the process's usual folder mode and
  // removed again if that fails.
  if (shared && ::chmod(pattern.c_str(), newFolderMode()) != 0) {
    ::rmdir(pattern.c_str());
    return std::nullopt;
  }
  return pattern;
}

std::vector<std::string> removeLeftoverStagingFolders(const std::string& folder) {
  const std::filesystem::path base =
      std::filesystem::path(folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder);
  const std::string folderName = base.filename().string();
  std::vector<std::string> removed;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base.parent_path(), ec)) {
    // Staging folders are siblings of the folder, so the scan walks its parent; symbolic links are
    // skipped rather than followed and removed.
    const bool ours = detail::isStagingFolderName(entry.path().filename().string(), folderName);
    std::error_code typeError;
    if (ours && entry.is_directory(typeError) && !entry.is_symlink(typeError) &&
        std::filesystem::remove_all(entry.path(), typeError) != static_cast<std::uintmax_t>(-1))
      removed.push_back(entry.path().string());
  }
  return removed;
}

std::vector<std::string> removeLeftoverStagedFiles(const std::string& folder) {
  std::vector<std::string> removed;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return removed;
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    if (!detail::isStagedName(entry->d_name)) continue;
    const std::string path = prefix + entry->d_name;
    struct stat info {};
    // lstat keeps links and folders with a staged-looking name from being unlinked; only regular
    // files go.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0)
      removed.push_back(path);
  }
  ::closedir(dir);
  return removed;
}

StagedFile::~StagedFile() {
  const int saved = errno; // callers read errno after a failure that led here
  if (m_fd >= 0) ::close(m_fd);
  // Without commit the temporary is deleted, so an abandoned write leaves the target as it was.
  if (!m_committed && !m_staged.empty()) ::unlink(m_staged.c_str());
  errno = saved;
}

bool StagedFile::create() {
  const auto slash = m_target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : m_target.substr(0, slash);
  const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
  // The temporary sits in the target's own folder so the final rename stays within one file
  // system; "/d/x.db" gives "/d/.x.db", the suffix and six random characters.
  std::string pattern = folder + "/." + name + std::string(StagedSuffix) + "XXXXXX";
  m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (m_fd < 0) return false;
  m_staged = pattern;
  // mkostemp makes the file private; a base must stay readable by the anti-virus.
  return ::fchmod(m_fd, newFileMode()) == 0;
}

bool StagedFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked; the loop moves past what was written and retries
    // after EINTR.
    const ssize_t n = ::write(m_fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool StagedFile::copyStampsFrom(const std::string& source) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return false;
  // futimens takes the access time first and the modification time second; stat here follows
  // links.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  return ::fchmod(m_fd, st.st_mode & 07777) == 0 && ::futimens(m_fd, times) == 0;
}

bool StagedFile::setMode(unsigned mode) {
  return ::fchmod(m_fd, static_cast<mode_t>(mode & 07777)) == 0;
}

bool StagedFile::commit() {
  // Syncing before the rename means the target never names data that is not yet on disk; m_fd is
  // cleared before close so the destructor never closes it again, even when close fails.
  if (::fsync(m_fd) != 0) return false;
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) return false;
  if (::rename(m_staged.c_str(), m_target.c_str()) != 0) return false;
  m_committed = true;
  return true;
}

namespace {

// Runs call on the path opened with flags; false (errno set) when either fails.
template <typename Call>
bool onOpened(const std::string& path, int flags, Call call) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool done = call(fd) == 0;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return done;
}

} // namespace

bool holdsAlready(const std::string& path, std::string_view bytes, bool ownerOnly) {
  struct stat st {};
  // Cheap checks first: a regular file of exactly the expected size, and owner-only permissions
  // when asked.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != bytes.size())
    return false;
  if (ownerOnly && (st.st_mode & 077) != 0) return false;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // The folder must also be writable for the effective user.
  if (::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK, AT_EACCESS) != 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::string held(bytes.size(), '\0');
  // fgetc must then hit EOF, so a file that grew after lstat is not taken as a match.
  const bool read = std::fread(held.data(), 1, held.size(), file) == held.size() && std::fgetc(file) == EOF;
  std::fclose(file);
  return read && held == bytes;
}

bool flushFile(const std::string& path) { return onOpened(path, O_RDONLY, ::fdatasync); }

bool moveIntoPlace(const std::string& source, const std::string& target) {
  return ::rename(source.c_str(), target.c_str()) == 0;
}

bool flushFileSystemOf(const std::string& path) { return onOpened(path, O_RDONLY, ::syncfs); }

bool syncFolder(const std::string& folder) { return onOpened(folder, O_RDONLY | O_DIRECTORY, ::fsync); }

} // namespace vex::platform
