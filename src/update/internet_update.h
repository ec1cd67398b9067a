#pragma once

#include "core/app_state.h"
#include "log/event_log.h"
#include "settings/settings.h"
#include "translit/dialogs.h"
#include "update/download_queue.h"
#include "files/file_checksum.h"
#include "files/file_copier.h"
#include "files/file_flusher.h"
#include "files/folder_routines.h"
#include "maintenance/record_counting.h"
#include "update/http_client.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vex {

// What an update run works with.
struct UpdateServices {
  UiPort& ui;
  EventLog& log;
  const Dialogs& dialogs;
  const Transliteration& translit;
  AppState& state;
  const FileChecksum& checksum;
  const FolderRoutines& folders;
  const FileCopier& copier;
  HttpClient& http;
  std::string tempDir;         // the private temporary folder, with trailing delimiter
  PathVarFolders variables;    // the folders of the built-in path variables
  std::string pendingListPath; // files waiting for the next start
  std::vector<std::string> ownPaths; // the program's own files, never replaced
};

// The steps of other features that an update run calls; each one is skipped while empty,
// and takes effect once its feature supplies it.
struct UpdateHooks {
  std::function<void()> runStarted;                  // the window: captions, log pane
  std::function<void()> runEnded;
  std::function<void(const std::string&)> blacklisted; // a name added to `blacklist`
  std::function<RecordCount()> countVirusRecords; // the records, or why there is no count
  std::function<void()> showLastUpdateInfo;
  std::function<bool(bool safe)> syncSystemTime;
  std::function<void()> writeGreeting;
  std::function<void(const std::string&)> speak;
  std::function<std::string(const std::string& path)> fileDescription;
  std::function<bool(const std::vector<std::string>& received)> ftpUpload;
  std::function<bool()> rollbackPrepare; // false: the store cannot be written, none is kept
  // source: the file about to replace destination
  std::function<void(const std::string& name, const std::string& source, const std::string& destination)>
      rollbackSave;
  std::function<void(const std::vector<std::string>& installed)> rollbackClose;
  std::function<bool()> rollbackOffer;   // the records decreased
  std::function<bool(const std::string& version, std::int64_t records)> buildCatalog;
  std::function<bool()> multiCopy;
  std::function<void()> makeArchive;
  std::function<void()> disconnectDialUp;
};

// How the HTTP client is to make requests, as the proxy and internet pages set it.
HttpSettings httpSettingsOf(const Settings& settings);
// More attempts than this only keep an unattended run from ending.
inline constexpr long long MaxHttpRetries = 10;

// Where an update's files go, as the paths page sets it.
EntryFolders entryFoldersOf(const Settings& settings, const PathVarFolders& variables,
                            std::vector<std::string> ownPaths);

// The internet update: preconditions, the update list, the queue, download and
// installation, the summary and the distribution chain. Runs on a worker thread with a copy
// of the settings taken when it starts.
class InternetUpdate {
public:
  // The update list or page is far smaller; a server that sends without end is cut off here.
  static constexpr std::int64_t MaxQueueSourceBytes = 64 * 1024 * 1024;

  InternetUpdate(UpdateServices services, Settings settings, UpdateHooks hooks);
  bool run();

  // The counts the summary compares (for tests and the record of the run).
  struct Counts {
    std::size_t queued = 0;
    std::size_t received = 0;
    int installed = 0;
    int extra = 0;
    std::int64_t bytes = 0;
  };
  const Counts& counts() const { return m_counts; }

private:
  bool checkPreconditions();
  void startRun();
  bool earlyEnd();
  void logSetUp();
  // Fetches the update list or the page of links; a failure is reported, as an error when no
  // further mirror is left to try.
  bool fetchQueueSource(const std::string& url, const std::string& file, bool lastChance = true);
  // Reports why a fetch failed: always, and as an error only when no further mirror is left.
  void reportFetchFailure(const std::exception& error, const std::string& what, const HttpExchange& exchange,
                          bool lastChance);
  bool fetchList(DownloadQueue& queue);
  // Fetches the update list from the first mirror that has it, which then serves the files.
  bool fetchListFromAMirror(const std::string& listFile);
  // The mirror files come from now, with its final slash.
  std::string mirror() const;
  bool fetchPage(DownloadQueue& queue);
  void appendAdditionalFiles(DownloadQueue& queue);
  // The name a queue entry is installed under: an external entry's file name, and for an
  // archive that is unpacked, the base it holds.
  std::string installedName(const std::string& entry) const;
  bool unpacksArchive(const std::string& name) const;
  void dropDuplicateNames(DownloadQueue& queue);
  void logQueue(const DownloadQueue& queue);
  void downloadAndInstall(DownloadQueue& queue);
  bool prepareTempFolder();
  void download(const DownloadQueue& queue, FileFlusher& flusher);
  // Fetches the queue from entry `from` on; the index of a list file that failed on this
  // mirror while a further mirror may have it, else nothing.
  std::optional<std::size_t> downloadFrom(const DownloadQueue& queue, std::size_t from, FileFlusher& flusher);
  // crc: what the download summed as the file arrived.
  bool matchesListedCrc(const DownloadQueue& queue, const std::string& entry, const std::string& file,
                        std::uint32_t crc);
  void prepareReceived();
  bool unpackArchive(const std::string& archive, const std::vector<std::string>& taken,
                     std::vector<std::string>& prepared);
  void install(const DownloadQueue& queue, FileFlusher& flusher);
  void installFile(const DownloadQueue& queue, const std::string& name, const InstallGuard& guard);
  void syncInstalledFolders();
  bool scheduleForNextStart(const std::string& name, const std::string& source, const std::string& target);
  void countRecordsAfter();
  void summary(const DownloadQueue& queue);
  bool endRun();
  void status(int panel, const std::string& text);
  void notice(const std::string& text);
  void speak(const std::string& text);
  EntryFolders entryFolders() const;
  QueueRules queueRules() const;
  std::string downloadFolder() const { return m_services.tempDir + "vexbase_tmp/"; }

  UpdateServices m_services;
  Settings m_settings;
  UpdateHooks m_hooks;
  bool m_result = true;
  Counts m_counts;
  std::string m_version;
  std::vector<std::string> m_mirrors; // the update address field's list
  std::size_t m_mirror = 0;           // the one in use
  std::vector<std::string> m_received;
  std::vector<std::string> m_installed;
  std::set<std::string> m_installedFolders;
  bool m_receivedOnDisk = false;
  UpdateRecordCounts m_records;
};

} // namespace vex
