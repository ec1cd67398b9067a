#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace vex {

// How the last update run ended, kept beside the settings for --status: the log may be off,
// filtered or transliterated, and the bases' own stamp tells only when something was new.
inline constexpr const char* LastUpdateFileName = "last-update.vexbase";

struct LastUpdate {
  std::time_t finished = 0;
  bool succeeded = false;
  std::string source; // "internet" or "lan"
};

// Written when a run ends; a failure to write is not the run's failure and is passed over.
void recordLastUpdate(const std::string& settingsDir, const LastUpdate& run);
// Nothing when no run was recorded or the record cannot be read.
std::optional<LastUpdate> readLastUpdate(const std::string& settingsDir);

// "2026-12-13T03:00:00Z"
std::string isoUtcTime(std::time_t when);

} // namespace vex
