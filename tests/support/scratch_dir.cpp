#include "support/scratch_dir.h"

#include "platform/native_path.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vex::test {

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "vexbase-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  m_path = pattern;
}

ScratchDir::~ScratchDir() {
  const fs::path root = platform::nativePath(m_path);
  std::error_code ec;
  // Tests may leave read-only folders behind; open them up so everything can go.
  for (auto it = fs::recursive_directory_iterator(root, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root, ec);
}

std::string ScratchDir::operator/(std::string_view name) const {
  return m_path + "/" + std::string(name);
}

void writeFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(platform::nativePath(path), ec));
}

namespace {

constexpr unsigned OverrideCaps =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

WithoutPermissionOverride::WithoutPermissionOverride() {
  __user_cap_data_struct data[2]{};
  if (!capabilities(data, false)) return;
  m_savedEffective[0] = data[0].effective;
  m_savedEffective[1] = data[1].effective;
  data[0].effective &= ~OverrideCaps;
  m_changed = capabilities(data, true);
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
  if (!m_changed) return;
  __user_cap_data_struct data[2]{};
  if (!capabilities(data, false)) return;
  data[0].effective = m_savedEffective[0];
  data[1].effective = m_savedEffective[1];
  capabilities(data, true);
}

} // namespace vex::test
