/*
 * Finds the anti-virus installation folder and reads the installed version code. The folder search
 * first looks through the running programs' paths for a resident monitor whose folder holds the
 * engine library. Failing that, it tries the standard folder on the Windows folder's drive. The
 * version is taken from the registry subkeys, which are sorted and cut to a three-character code.
 */
#include "antivirus/antivirus_location.h"

#include "files/file_info.h"
#include "platform/long_path_name.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "translit/cp1251.h"

#include <algorithm>
#include <cctype>

namespace vex {

namespace {

// Upper-cases byte by byte through unsigned char, so bytes above 127 never reach toupper as
// negative values and the match ignores case.
bool isResidentMonitor(const std::string& fileName) {
  std::string upper = fileName;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "SPIDER.EXE" || upper == "SPIDERNT.EXE";
}

} // namespace

std::string findAntivirusFolderIn(const std::vector<std::string>& runningPrograms, const std::string& windowsFolder) {
  for (const std::string& program : runningPrograms) {
    const std::size_t delimiter = program.find_last_of("\\/");
    // A path with no delimiter has no folder to test and is skipped, as is any program whose file
    // name is not a monitor's.
    if (delimiter == std::string::npos || !isResidentMonitor(program.substr(delimiter + 1))) continue;
    // Keeps the delimiter, so "C:\DRWEB\SPIDER.EXE" gives "C:\DRWEB\" and the library name is
    // appended directly.
    const std::string folder = program.substr(0, delimiter + 1);
    if (entryExists(folder + "drweb32.dll")) return platform::withTrailingDelimiter(platform::longPathName(folder));
  }
  // A drive letter and its colon, as Windows names its folders.
  if (windowsFolder.size() >= 2 && std::isalpha(static_cast<unsigned char>(windowsFolder[0])) && windowsFolder[1] == ':') {
    // Only the drive letter and colon are kept: "C:\WINDOWS" gives "C:\program files\drweb\".
    const std::string standard = windowsFolder.substr(0, 2) + "\\program files\\drweb\\";
    if (entryExists(standard + "drweb32w.exe")) return standard;
  }
  return {};
}

std::string FindAntivirusFolder() { return findAntivirusFolderIn(platform::runningExecutablePaths(), platform::winDir()); }

std::string DetectAntivirusVersion(const platform::RegistryStore& registry) {
  std::vector<std::string> versions =
      registry.subkeys(platform::Hive::LocalMachine, "\\Software\\Doctor Web, Ltd.\\Dr.Web");
  if (versions.empty()) return "433";
  // Compares the Cp1251 lower-cased forms so letter case does not change the order; back() is then
  // the greatest key, e.g. "4.44" out of "4.31" and "4.44".
  std::sort(versions.begin(), versions.end(),
            [](const std::string& a, const std::string& b) { return lowerCp1251Letters(a) < lowerCp1251Letters(b); });
  std::string version = versions.back();
  // Dots are removed before the cut: "4.44" becomes "444", while a short key such as "4.3" stays
  // "43".
  std::erase(version, '.');
  version = version.substr(0, 3);
  // The update lists of 4.32 and 4.33 are the same.
  return version == "432" ? "433" : version;
}

} // namespace vex
