#include "antivirus/installation_search.h"

#include "distribution/pe_version.h"
#include "translit/cp1251.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace vex {

namespace {

// A folder of the searched file system itself, not a link to one nor a mount of another.
bool onDevice(const fs::path& folder, dev_t device) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == device;
}

void searchFolder(const fs::path& folder, dev_t device, const std::string& wanted, bool all, std::atomic<bool>& stop,
                  const std::function<void(const std::string&)>& found) {
  if (stop) return;
  std::error_code ec;
  fs::directory_iterator entries(folder, fs::directory_options::skip_permission_denied, ec);
  for (auto it = entries; !ec && it != fs::directory_iterator() && !stop; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_symlink(typeError)) continue;
    if (it->is_directory(typeError)) {
      if (onDevice(it->path(), device)) searchFolder(it->path(), device, wanted, all, stop, found);
    } else if (lowerCp1251Letters(it->path().filename().string()) == wanted) {
      found(folder.string() + "->" + FileVersionCode(it->path().string()));
      if (!all) stop = true;
    }
  }
}

} // namespace

std::string FileVersionCode(const std::string& path) {
  const std::string version = FileVersionText(path);
  const std::size_t first = version.find('.');
  if (first == std::string::npos) return {};
  const std::size_t second = version.find('.', first + 1);
  std::string code = version.substr(0, first) + version.substr(first + 1, second - first - 1);
  if (code.size() == 2) code += "0";
  return code;
}

void searchInstallationsOn(dev_t device, const std::string& root, SearchTarget target, bool all,
                           std::atomic<bool>& stop, const std::function<void(const std::string& line)>& found) {
  searchFolder(fs::path(root), device, target == SearchTarget::Engine ? "drweb32.dll" : "drweb32w.exe", all, stop,
               found);
}

void searchInstallations(const std::string& root, SearchTarget target, bool all, std::atomic<bool>& stop,
                         const std::function<void(const std::string& line)>& found) {
  struct stat info {};
  if (::stat(root.c_str(), &info) == 0) searchInstallationsOn(info.st_dev, root, target, all, stop, found);
}

} // namespace vex
