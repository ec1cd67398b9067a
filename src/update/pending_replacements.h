#pragma once

#include "log/event_log.h"

#include <string>

namespace vex {

// Files that could not be replaced during an update, waiting beside their target under a
// staging name. The list lives in the settings folder and is worked off at the next start
// of the program (the counterpart of a replacement at the next system start).
class PendingReplacements {
public:
  explicit PendingReplacements(std::string listPath) : m_listPath(std::move(listPath)) {}

  // Adds "staged -> target"; false when the list cannot be written.
  bool schedule(const std::string& staged, const std::string& target) const;
  // Moves every staged file onto its target; entries that still fail stay listed. Returns
  // the number of files put in place.
  int applyAll(EventLog& log) const;

  static constexpr const char* FileName = "pending-replacements.vexbase";

private:
  std::string m_listPath;
};

} // namespace vex
