#pragma once

#include "log/event_log.h"
#include "translit/dialogs.h"
#include "update/file_copier.h"
#include "update/folder_routines.h"

#include <memory>
#include <optional>
#include <string>

namespace vex {

class TCFG;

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

  // Starts a fresh store for an update, stamped with `now` (a day-count date-time). False
  // when the store cannot be written: R-UvarOzev is then switched off.
  bool prepare(double now);
  // Keeps a copy of the file at destination, which the update is about to replace.
  void save(const std::string& name, const std::string& destination);
  // Writes the configuration of the store.
  void close();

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
  bool scheduleForNextStart(const std::string& saved, const std::string& target, bool autoSchedule) const;

  RollbackServices m_services;
  std::unique_ptr<TCFG> m_config; // open between prepare and close
};

// "DDDD, DD-MM-YYYY hh:nn:ss" with the Russian day name.
std::string formatRollbackTime(double dateTime);

} // namespace vex
