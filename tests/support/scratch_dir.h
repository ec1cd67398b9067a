#pragma once

#include <string>
#include <string_view>

namespace vex::test {

// A fresh folder for one test, removed with everything in it when the test ends.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return m_path; }
  // path() + "/" + name
  std::string operator/(std::string_view name) const;

private:
  std::string m_path;
};

// The path with the system's delimiter throughout (a backslash on Windows), as the program writes
// the paths it makes.
std::string systemPath(std::string path);

void writeFile(const std::string& path, std::string_view content);
std::string readFile(const std::string& path);
bool exists(const std::string& path);

// While alive, the calling thread loses the right to override file permissions, so a test
// running as root meets read-only files and folders as an ordinary user does.
class WithoutPermissionOverride {
public:
  WithoutPermissionOverride();
  ~WithoutPermissionOverride();
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
  unsigned m_savedEffective[2] = {0, 0};
  bool m_changed = false;
};

} // namespace vex::test
