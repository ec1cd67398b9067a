#include "platform/paths.h"

#include "platform/posix/private_temp.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace vex::platform {

namespace {

// Environment value, or empty when unset.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// XDG base folders are only honoured when absolute; a relative one would make our files
// depend on the working folder.
std::string absoluteEnv(const char* name) {
  std::string value = env(name);
  return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string homeDir() {
  std::string home = env("HOME");
  if (!home.empty())
    return home;
  // No $HOME (started from a service or with a scrubbed environment): ask the user database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return {};
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string computeTempDir() {
  const std::string uid = std::to_string(geteuid());
  // The runtime folder is already private to the user and cleared at logout; prefer it.
  std::string runtime = absoluteEnv("XDG_RUNTIME_DIR");
  if (!runtime.empty() && isDirectory(runtime)) {
    std::string dir = detail::privateTempDirIn(runtime, "vexbase");
    if (!dir.empty())
      return dir;
  }
  std::string base = absoluteEnv("TMPDIR");
  if (base.empty())
    base = "/tmp";
  return detail::privateTempDirIn(base, "vexbase-" + uid);
}

} // namespace

std::string withTrailingDelimiter(std::string path) {
  if (!path.empty() && path.back() != PathDelimiter)
    path += PathDelimiter;
  return path;
}

std::string withoutTrailingDelimiter(std::string path) {
  // The root folder has nothing but its delimiter; stripping it would make the path relative.
  while (path.size() > 1 && path.back() == PathDelimiter)
    path.pop_back();
  return path;
}

std::string programFile() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0)
      return {};
    // readlink truncates silently; a full buffer may mean the path was cut.
    if (static_cast<std::size_t>(length) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string programDir() {
  const std::string path = programFile();
  const std::size_t slash = path.rfind(PathDelimiter);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

std::string configHome() {
  std::string config = absoluteEnv("XDG_CONFIG_HOME");
  if (config.empty())
    config = withTrailingDelimiter(homeDir()) + ".config";
  return withTrailingDelimiter(config);
}

} // namespace

std::string autostartDir() { return configHome() + "autostart/"; }
std::string systemdUserUnitDir() { return configHome() + "systemd/user/"; }
std::string winDir() { return configHome() + "vexbase/"; }

namespace {

std::string dataHome() {
  std::string data = absoluteEnv("XDG_DATA_HOME");
  if (data.empty())
    data = withTrailingDelimiter(homeDir()) + ".local/share";
  return withTrailingDelimiter(data);
}

} // namespace

std::string systemDir() { return dataHome() + "vexbase/system"; }

std::string rollbackStoreDir() { return dataHome() + "vexbase/ruvarozev/"; }

std::string tempDir() {
  // Decided once: every part of the program must agree on one folder, and a fallback
  // mkdtemp folder must not be made again on each call.
  static const std::string dir = computeTempDir();
  return dir;
}

namespace detail {

namespace {

// True when the folder at path is ours alone afterwards. lstat rejects links and anything
// that is not a folder; the mode is then fixed through a descriptor opened without
// following links, checked to be the same folder, so a swap in between cannot redirect it.
bool makePrivate(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return false;
  if ((st.st_mode & 07777) == 0700)
    return true;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat opened {};
  bool ok = fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev &&
            opened.st_ino == st.st_ino && opened.st_uid == geteuid() && fchmod(fd, 0700) == 0;
  close(fd);
  return ok;
}

} // namespace

std::string privateTempDirIn(const std::string& base, const std::string& name) {
  const std::string root = withoutTrailingDelimiter(base);
  const std::string prefix = root == "/" ? root : root + PathDelimiter;
  const std::string path = prefix + name;
  // EEXIST is fine: makePrivate decides whether what is there can be used.
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
    if (makePrivate(path))
      return path + PathDelimiter;
  }
  // Someone else holds the name (or it cannot be made): never share it, take a fresh one.
  std::string pattern = prefix + "vexbase-" + std::to_string(geteuid()) + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    return {};
  return pattern + PathDelimiter;
}

} // namespace detail

} // namespace vex::platform
