/*
 * Gives each test a uniquely named folder under the system temporary folder and removes it with
 * its contents on destruction. It also offers small file helpers that take UTF-8 paths and convert
 * them through nativePath.
 */
#include "support/scratch_dir.h"

#include "platform/native_path.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vex::test {

namespace {

// Copies the UTF-8 bytes into a std::string, so the returned text does not depend on the
// platform's native path encoding.
std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

} // namespace

// A random name in the system's temporary folder; creating a folder fails when the name is
// taken, so two tests running at once never share one.
ScratchDir::ScratchDir() {
  const fs::path temp = fs::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    // The name carries eight hex digits from the random device, such as vexbase-test-0a1b2c3d.
    // When the name is taken, create_directory returns false and the loop tries again, up to 100
    // times.
    std::snprintf(name, sizeof name, "vexbase-test-%08x", static_cast<unsigned>(random()));
    const fs::path folder = temp / name;
    std::error_code ec;
    if (fs::create_directory(folder, ec)) {
      // Replace leaves only the owner's rights, whatever the umask granted.
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
      m_path = utf8(folder);
      return;
    }
  }
  throw std::runtime_error("no new scratch folder in " + utf8(temp));
}

ScratchDir::~ScratchDir() {
  const fs::path root = platform::nativePath(m_path);
  std::error_code ec;
  // Tests may leave read-only folders behind; open them up so everything can go.
  for (auto it = fs::recursive_directory_iterator(root, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Symbolic links are skipped, so no folder outside the scratch folder has its permissions
    // changed.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The iterator never visits the root itself, so the root is opened up separately.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  // All errors go into ec because a destructor must not throw; whatever cannot be removed stays
  // behind.
  fs::remove_all(root, ec);
}

std::string ScratchDir::operator/(std::string_view name) const {
  return m_path + "/" + std::string(name);
}

std::string systemPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', platform::PathDelimiter);
  return path;
}

void writeFile(const std::string& path, std::string_view content) {
  std::ofstream out(platform::nativePath(path), std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(platform::nativePath(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as existing.
  return fs::exists(fs::symlink_status(platform::nativePath(path), ec));
}

} // namespace vex::test
