#pragma once

#include "platform/real_folder.h"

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
// as "folder->version". The search stays on the root's own file system: folders of other
// mounts beneath it (/proc, /sys, /dev, other disks; mounted folders on Windows) are not
// entered, nor are links to folders (junctions too), so a tree that links back into itself
// ends. The search stops when `stop` is set,
// and after the first find unless `all`.
void searchInstallations(const std::string& root, SearchTarget target, bool all, std::atomic<bool>& stop,
                         const std::function<void(const std::string& line)>& found);

// The same search, entering only folders on the file system `volume`.
void searchInstallationsOn(platform::VolumeId volume, const std::string& root, SearchTarget target, bool all,
                           std::atomic<bool>& stop, const std::function<void(const std::string& line)>& found);

} // namespace vex
