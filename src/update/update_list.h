#pragma once

#include "log/event_log.h"
#include "files/path_text.h"

#include <cstdint>
#include <optional>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The update list "drweb32.lst": version sections of entry lines, read with the rules of an
// INI file (trimmed lines, ";" comments, blanks around the first "=" removed).
class UpdateList {
public:
  static UpdateList parse(std::string_view text);

  // Section names in file order, the two marker sections included.
  const std::vector<std::string>& sectionNames() const { return m_names; }
  // The lines of a section; empty when it does not exist.
  std::vector<std::string> lines(std::string_view section) const;

private:
  std::vector<std::string> m_names;
  std::vector<std::vector<std::string>> m_lines;
};

// What the choice of the version section found.
struct VersionChoice {
  std::string version;            // the section used ("433", "-1", or the user's text)
  std::vector<std::string> lines; // its entry lines
  bool failed = false;            // format error or no data: the run fails, nothing is queued
};

// Chooses the version section as the update has always done, with its log lines: marker
// sections removed, the sections listed, a single one taken as it is, else the largest
// numeric name ("-1" when none is numeric); overrideVersion (the `over` box with `_ver`)
// replaces the choice.
VersionChoice chooseVersion(const UpdateList& list, const std::optional<std::string>& overrideVersion,
                            EventLog& log);

// Where the files of an update go.
struct EntryFolders {
  std::string bases;   // `locbase`, with trailing delimiter: ".vdb" files
  std::string program; // `avpath`, with trailing delimiter: every other file
  PathVarFolders variables;
  // Files and folders of this program (settings, pending replacements, executable, data),
  // which no update may replace wherever they are.
  std::vector<std::string> ownPaths;
};

// Where an update may write: inside the bases, the anti-virus or the system folder, links of
// the folders resolved, and never one of the program's own files or inside one of its own
// folders. The folders are resolved once, when the guard is made; each path when asked.
class InstallGuard {
public:
  explicit InstallGuard(EntryFolders folders);
  const EntryFolders& folders() const { return m_folders; }
  bool insideUpdateFolders(const std::string& path) const;
  bool isOwnPath(const std::string& path) const;
  bool mayInstallAt(const std::string& path) const { return insideUpdateFolders(path) && !isOwnPath(path); }

private:
  // The path with the links of its folders resolved; each folder is resolved once, as a
  // list names hundreds of files in the same few.
  std::filesystem::path realTarget(const std::string& path) const;

  EntryFolders m_folders;
  std::vector<std::filesystem::path> m_updateFolders;
  std::vector<std::filesystem::path> m_ownPaths;
  mutable std::map<std::filesystem::path, std::filesystem::path> m_realFolders;
};

// One entry line of a version section, read.
struct UpdateEntry {
  std::string name;   // EntryName: the target's last element
  std::string path;   // EntryPath: where the file is installed
  std::uint32_t crc = 0; // EntryCRC: 0 when not given or unreadable
  bool fullPath = false; // the target named its own folder
};

enum class EntryOutcome { Entry, NotAnEntry, OtherOs, Refused };

struct EntryResult {
  EntryOutcome outcome = EntryOutcome::NotAnEntry;
  UpdateEntry entry;
};

// Reads one line: the "+" or "=" prefix, the "<w95>"/"<wnt>" marker (entries for Windows 9x
// are for another system here), path variables, name, install path and CRC, with the log
// lines of the other-system skip and of an unreadable CRC. Targets from outside are
// checked: a name that is no plain file name, a ".." element, or a target where an update
// may not write (the guard's mayInstallAt) is refused with an error line.
EntryResult readEntry(std::string_view line, const InstallGuard& guard, EventLog& log,
                      const EnvironmentLookup& environment = processEnvironment);

// The install path of a bare file name by the default rule: ".vdb" into the bases folder,
// everything else into the program folder.
std::string defaultInstallPath(const std::string& name, const EntryFolders& folders);

// Writes the catalog's list: "[DrWebUpdateList]", "[version]", one "+name, CRC" line per
// file (8 upper-case hex digits, or "0" when checksums are off), "[DrWebUpdateListEnd]",
// CR LF line ends. The file is put in place in one step, so a client never reads a
// half-written list.
struct ListedFile {
  std::string name;
  std::uint32_t crc = 0;
};
bool writeUpdateList(const std::string& folder, const std::string& version,
                     const std::vector<ListedFile>& files, bool withCrc);

} // namespace vex
