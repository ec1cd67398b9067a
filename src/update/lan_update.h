#pragma once

#include "core/app_state.h"
#include "log/event_log.h"
#include "settings/settings.h"
#include "translit/translit_table.h"
#include "files/file_copier.h"
#include "maintenance/record_counting.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// What a LAN update works with.
struct LanUpdateServices {
  UiPort& ui;
  EventLog& log;
  const Transliteration& translit;
  AppState& state;
  const FileCopier& copier;
  std::string pendingListPath; // files waiting for the next start
};

// The steps of other features that a LAN update calls; each one is skipped while empty. They
// have the signatures of the internet update's hooks, so the window hands over the same ones.
struct LanUpdateHooks {
  std::function<void()> runStarted; // the window; it keeps the log pane, the frame's first line in it
  std::function<void()> runEnded;   // called however the run ends
  std::function<void()> writeGreeting;
  std::function<RecordCount()> countVirusRecords; // the records, or why there is no count
  std::function<void()> showLastUpdateInfo;
  std::function<bool()> multiCopy;
  std::function<bool(const std::string& version, std::int64_t records)> buildCatalog;
};

// The file filter of the LAN update for a bare file name: everything the "*.vdb" mask let
// through in the plain mode; in the extended mode (`advnet`) only names whose extension,
// dot included, is listed in `netext` (letter case ignored).
bool NetExtAllowed(const Settings& settings, std::string_view name);

// The LAN update: copies the bases from the server folder `netbase` into `locbase`, then
// counts records, makes the copies and builds the catalog when asked. Runs on a worker
// thread with a copy of the settings taken when it starts.
class NetUpdate {
public:
  NetUpdate(LanUpdateServices services, Settings settings, LanUpdateHooks hooks);
  // True when the run counts as successful. A server file that cannot be read while an
  // installed copy is compared with it raises FileError, as CopyFileAdv does; the busy flag
  // is restored and runEnded called all the same.
  bool run();

  // The counters of the run.
  struct Counts {
    std::int32_t total = 0;    // files that passed the filter
    std::int32_t newFiles = 0; // copied successfully
    std::int32_t skipped = 0;  // already installed
    std::int32_t errors = 0;   // copies that failed
  };
  const Counts& counts() const { return m_counts; }

private:
  bool copyBases();
  bool failed(const std::string& reason);
  std::vector<std::string> serverFiles(const std::string& server) const;
  // Copies the server's file name to target, the path it has in the bases folder.
  void copyFile(const std::string& name, const std::string& server, const std::string& target);
  bool afterSuccess();
  void status(int panel, const std::string& text);

  LanUpdateServices m_services;
  Settings m_settings;
  LanUpdateHooks m_hooks;
  Counts m_counts;
  UpdateRecordCounts m_records;
};

} // namespace vex
