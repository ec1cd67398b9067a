/*
 * Decides where the program's data and window library live. A "data" folder beside the program
 * means everything stays beside it. Otherwise the parent prefix's installed data folder is used if
 * it exists. Failing both, everything falls back to beside the program.
 */
#include "app/install_layout.h"

#include "files/file_info.h"
#include "platform/paths.h"

namespace vex {

namespace {

// The parent of a folder, with a trailing delimiter; empty for a root or a bare name.
std::string parentFolder(const std::string& folder) {
  const std::string path = platform::withoutTrailingDelimiter(folder);
  // Only '/' splits where that is the delimiter; elsewhere both slashes do. Example: /usr/bin/
  // becomes /usr/bin, the last slash is at 4, and the result is /usr/. A bare name gives empty.
  const std::size_t delimiter = path.find_last_of(platform::PathDelimiter == '/' ? "/" : "/\\");
  return delimiter == std::string::npos || delimiter + 1 == path.size() ? std::string()
                                                                      : path.substr(0, delimiter + 1);
}

} // namespace

InstallLayout installLayoutOf(const std::string& programDir) {
  const InstallLayout beside{programDir, programDir};
  if (isFolder(programDir + "data")) return beside;
  const std::string prefix = parentFolder(programDir);
  if (prefix.empty()) return beside;
  // The data and library folders are the configured install subfolders appended to the prefix,
  // each given a trailing delimiter.
  const std::string installedData = platform::withTrailingDelimiter(prefix + VEXBASE_INSTALL_DATADIR);
  if (!isFolder(installedData)) return beside;
  return {installedData, platform::withTrailingDelimiter(prefix + VEXBASE_INSTALL_LIBRARYDIR)};
}

InstallLayout installLayout() { return installLayoutOf(platform::programDir()); }

} // namespace vex
