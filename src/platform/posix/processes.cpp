#include "platform/processes.h"

#include <cctype>
#include <dirent.h>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace vex::platform {

namespace {

bool isNumber(std::string_view text) {
  if (text.empty())
    return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  return true;
}

// Target of a symbolic link; empty when it cannot be read.
std::string readLink(const std::string& path) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0)
      return {};
    // readlink truncates silently; a full buffer may mean the target was cut.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The executable path of one process, or its command name when the link is unreadable
// (kernel threads have none; other users' processes hide it). Empty when the process is gone.
std::string executableOf(const std::string& processDir) {
  std::string path = readLink(processDir + "/exe");
  if (!path.empty()) {
    // A program replaced on disk while running (an upgrade) still is that program.
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.ends_with(deleted))
      path.resize(path.size() - deleted.size());
    return path;
  }
  std::ifstream comm(processDir + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

} // namespace

std::vector<std::string> runningExecutablePaths(const std::string& procDir) {
  std::vector<std::string> paths;
  DIR* dir = opendir(procDir.c_str());
  if (!dir)
    return paths;
  while (const dirent* entry = readdir(dir)) {
    if (!isNumber(entry->d_name))
      continue;
    // Processes come and go during the walk; one that has vanished has nothing to read.
    std::string path = executableOf(procDir + "/" + entry->d_name);
    if (!path.empty())
      paths.push_back(std::move(path));
  }
  closedir(dir);
  return paths;
}

std::vector<std::string> runningExecutablePaths() {
  return runningExecutablePaths("/proc");
}

} // namespace vex::platform
