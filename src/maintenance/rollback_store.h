#pragma once

#include "log/event_log.h"
#include "translit/dialogs.h"
#include "files/file_copier.h"
#include "files/folder_routines.h"

#include <optional>
#include <string>
#include <vector>

namespace vex {

struct RollbackServices {
  EventLog& log;
  const Dialogs& dialogs;
  const FolderRoutines& folders;
  const FileCopier& copier;
  std::string storeDir;        // with a trailing delimiter
  std::string pendingListPath; // files put in place at the next start of the program
};

// R-UvarOzev: copies of the files the last internet update replaced, one sub-folder per
// extension, and a configuration naming where each came from, so the state before that
// update can be restored.
class RollbackStore {
public:
  explicit RollbackStore(RollbackServices services);
  ~RollbackStore();

  // Starts an update's store beside the current one, stamped with `now` (a day-count
  // date-time); the current store stays until close. False when the store cannot be
  // written: R-UvarOzev is then switched off.
  bool prepare(double now);
  // Keeps a copy of the file at destination, which the update is about to replace with
  // source. Nothing is kept of a new file, of one whose content does not change, or of a
  // name already kept in this update: the copy must hold the file before the update.
  void save(const std::string& name, const std::string& source, const std::string& destination);
  // Ends the update's store. The kept files that were then installed become the store, in
  // place of the old one; when the update replaced none, the old store stays as it was.
  void close(const std::vector<std::string>& installed);

  // Whether the store names at least one file; logged.
  bool infoExists() const;
  // When the store was made ("суббота, 12-12-2026 23:05:09"); empty without a store.
  std::string timeStamp() const;
  // Copies every saved file back; a file that cannot be replaced now is put in place at the
  // next start, with or without asking (autoSchedule). True when every file was restored.
  bool restore(bool autoSchedule) const;
  // Removes the store; false when it could not be removed.
  bool clear() const;

  std::string configPath() const;

private:
  struct Kept {
    std::string name;
    std::string destination;
  };
  // An update's store while it is built, between prepare and close.
  struct Update {
    double stamp = 0;
    std::string folder; // a staging folder beside the store
    std::vector<Kept> kept;
  };

  bool scheduleForNextStart(const std::string& saved, const std::string& target, bool autoSchedule) const;
  std::string updateDir() const;

  RollbackServices m_services;
  std::optional<Update> m_update;
};

// "DDDD, DD-MM-YYYY hh:nn:ss" with the Russian day name.
std::string formatRollbackTime(double dateTime);

} // namespace vex
