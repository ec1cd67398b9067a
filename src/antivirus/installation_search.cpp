/*
 * Searches a folder tree for a named anti-virus file and derives a short version code from a
 * file's version text. The public calls resolve the root's volume and pick the file name by
 * target. They then hand over to a recursive walk that reports each find through the callback. The
 * walk honours the shared stop flag, and sets it itself after the first find when not all
 * installations are wanted.
 */
#include "antivirus/installation_search.h"

#include "distribution/pe_version.h"
#include "platform/native_path.h"
#include "translit/cp1251.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vex {

namespace {

void searchFolder(const fs::path& folder, platform::VolumeId volume, const std::string& wanted, bool all,
                  std::atomic<bool>& stop, const std::function<void(const std::string&)>& found) {
  // Checked on every entry into a folder, so a stop set elsewhere or by a find ends the recursion
  // at each level.
  if (stop) return;
  std::error_code ec;
  // Errors go to ec instead of throwing; a folder that cannot be read yields no entries and ends
  // the loop.
  fs::directory_iterator entries(folder, fs::directory_options::skip_permission_denied, ec);
  for (auto it = entries; !ec && it != fs::directory_iterator() && !stop; it.increment(ec)) {
    std::error_code typeError;
    // Links are skipped before the folder test, because is_directory follows a link to its target.
    if (it->is_symlink(typeError)) continue;
    if (it->is_directory(typeError)) {
      // A folder of the searched file system itself, not a link to one nor a mount of another.
      if (platform::isRealFolderOn(it->path().string(), volume))
        searchFolder(it->path(), volume, wanted, all, stop, found);
    } else if (lowerCp1251Letters(it->path().filename().string()) == wanted) {
      // The line is the containing folder, "->" and the version code, e.g. "/opt/drweb->433"; a
      // file without version information gives "/opt/drweb->".
      found(folder.string() + "->" + FileVersionCode(it->path().string()));
      if (!all) stop = true;
    }
  }
}

} // namespace

std::string FileVersionCode(const std::string& path) {
  const std::string version = FileVersionText(path);
  const std::size_t first = version.find('.');
  // A version text with no dot, an empty one included, gives an empty code.
  if (first == std::string::npos) return {};
  const std::size_t second = version.find('.', first + 1);
  std::string code = version.substr(0, first) + version.substr(first + 1, second - first - 1);
  // Only a two-character code is padded: "4.3" gives "43", then "430".
  if (code.size() == 2) code += "0";
  return code;
}

void searchInstallationsOn(platform::VolumeId volume, const std::string& root, SearchTarget target, bool all,
                           std::atomic<bool>& stop, const std::function<void(const std::string& line)>& found) {
  searchFolder(platform::nativePath(root), volume, target == SearchTarget::Engine ? "drweb32.dll" : "drweb32w.exe", all,
               stop, found);
}

void searchInstallations(const std::string& root, SearchTarget target, bool all, std::atomic<bool>& stop,
                         const std::function<void(const std::string& line)>& found) {
  // A root whose volume cannot be found is not searched and reports nothing.
  if (const auto volume = platform::volumeOf(root)) searchInstallationsOn(*volume, root, target, all, stop, found);
}

} // namespace vex
