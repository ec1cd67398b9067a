#pragma once

#include "log/event_log.h"
#include "update/update_list.h"

#include <string>
#include <vector>

namespace vex {

// Files that could not be replaced during an update, waiting beside their target under a
// staging name. The list lives in the settings folder and is worked off at the next start
// of the program; where the system can replace files as it starts (Windows), it is asked too.
class PendingReplacements {
public:
  explicit PendingReplacements(std::string listPath) : m_listPath(std::move(listPath)) {}

  // Adds "staged -> target" in place of an earlier entry for the same target; false when
  // neither the list could be written nor the system took the replacement.
  bool schedule(const std::string& staged, const std::string& target) const;
  // The target has just been installed: a copy still waiting for it is older, so its entry
  // goes and its staged file with it.
  void cancel(const std::string& target, EventLog& log) const;
  // Moves every staged file onto its target. Only a staged file beside its target, where an
  // update may write (mayInstallAt), is moved; any other entry is dropped with an error
  // line. Entries that still fail stay listed. Returns the number of files put in place.
  int applyAll(EventLog& log, const EntryFolders& folders) const;

  static constexpr const char* FileName = "pending-replacements.vexbase";

private:
  struct Entry {
    std::string staged;
    std::string target;
  };
  std::vector<Entry> read() const;
  bool write(const std::vector<Entry>& entries) const;

  std::string m_listPath;
};

} // namespace vex
