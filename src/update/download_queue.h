#pragma once

#include "log/event_log.h"
#include "translit/dialogs.h"
#include "files/file_checksum.h"
#include "update/update_list.h"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

namespace vex {

// The settings that decide which entries of the update list are fetched.
struct QueueRules {
  bool modules = true;      // `xx`: program modules too, CRC test always, blacklist
  bool allModules = false;  // `xxall`
  bool descriptions = false; // `txt`: ".txt" entries too
  bool checkAll = true;     // `allcheck`: installed files are tested by CRC
  bool noCrc = false;       // `useupdcrc`
  bool risky = false;
  bool nasty = false;
  bool interactive = false; // `ia`
  bool basesWithoutAsking = true; // `bazz`
  std::vector<std::string> moduleExtensions; // `advext`
  std::vector<std::string> always;
  std::vector<std::string> blacklist;
};

// Whether the list holds the name, letter case ignored.
bool listed(const std::vector<std::string>& list, const std::string& name);

// Whether a file is one of the optional risky or nasty bases the user left out; vdbForm is
// the name as a ".vdb" file, name the name as offered.
bool excludedExtendedBase(const std::string& vdbForm, const std::string& name, bool risky, bool nasty);

// What was decided: the names to fetch (sorted later) and the install paths that entries
// with a full path fixed.
struct DownloadQueue {
  std::vector<std::string> entries;        // a name, or "+" and a full URL
  std::map<std::string, std::string> installPaths; // name -> path
  std::map<std::string, std::uint32_t> crcs;       // name -> CRC-32 of the list, when given
};

// Applies the rules to each entry in turn, logging every skip and asking where the user
// wants to decide. A "no" to a module file may put it on the blacklist.
class QueueBuilder {
public:
  QueueBuilder(EventLog& log, const Dialogs& dialogs, const FileChecksum& checksum, QueueRules rules,
               std::function<std::string(const std::string& path)> fileDescription,
               std::function<void(const std::string& name)> blacklisted);

  // Sums the installed files of these entries at once, ahead of considering them one by one.
  void sumInstalledFiles(const std::vector<UpdateEntry>& entries);
  void consider(const UpdateEntry& entry);
  DownloadQueue take() { return std::move(m_queue); }

private:
  bool passesTypeFilter(const std::string& ext) const;
  bool skippedAsInstalled(const UpdateEntry& entry, bool exists) const;
  bool skippedAsExtended(const std::string& name) const;
  bool decide(const UpdateEntry& entry, const std::string& ext, bool exists);
  bool askToTake(const UpdateEntry& entry, bool exists, bool withCrc);
  void skip(const char* pattern, const std::string& name);
  std::uint32_t installedCrc(const std::string& path) const;

  EventLog& m_log;
  const Dialogs& m_dialogs;
  const FileChecksum& m_checksum;
  QueueRules m_rules;
  std::function<std::string(const std::string&)> m_fileDescription;
  std::function<void(const std::string&)> m_blacklisted;
  DownloadQueue m_queue;
  std::unordered_map<std::string, std::uint32_t> m_installedCrcs; // summed ahead
};

// Where a queued name is installed: the path its entry fixed, else the default folder.
std::string InstallPath(const DownloadQueue& queue, const std::string& name, const EntryFolders& folders);

} // namespace vex
