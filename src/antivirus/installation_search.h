#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace vex {

// The version code of an anti-virus file: the major and minor number of its file version
// one after the other ("433" for 4.33), with "0" added when that gives two characters
// ("430" for 4.3); empty when the file has no version information.
std::string FileVersionCode(const std::string& path);

// What a search looks for in each folder: the graphical scanner, or the engine library.
enum class SearchTarget { Scanner, Engine };

// Searches a folder tree, depth first, for anti-virus installations; each find is reported
// as "folder->version". Links to folders are not followed, so a tree that links back into
// itself ends. The search stops when `stop` is set, and after the first find unless `all`.
void searchInstallations(const std::string& root, SearchTarget target, bool all, std::atomic<bool>& stop,
                         const std::function<void(const std::string& line)>& found);

} // namespace vex
