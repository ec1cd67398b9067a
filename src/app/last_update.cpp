/*
 * Keeps a record of the last update run as a small key=value text file in the settings folder.
 * recordLastUpdate writes the finish time, the result and the source, one per line. readLastUpdate
 * parses them back and treats the record as absent unless both a readable time and a result of
 * success or failure are present. isoUtcTime formats a time as ISO 8601 UTC with a Z suffix.
 */
#include "app/last_update.h"

#include "core/calendar_time.h"
#include "translit/text_file.h"

#include <cstdio>

namespace vex {
namespace {

constexpr const char* FinishedKey = "finished=";
constexpr const char* ResultKey = "result=";
constexpr const char* SourceKey = "source=";
constexpr const char* Success = "success";
constexpr const char* Failure = "failure";

} // namespace

std::string isoUtcTime(std::time_t when) {
  const std::tm utc = utcCalendar(when);
  char text[64];
  // Example: time 0 gives 1970-01-01T00:00:00Z.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

void recordLastUpdate(const std::string& settingsDir, const LastUpdate& run) {
  // The finish time is stored as the plain integer value of time_t, the form the reader scans back
  // with %lld.
  writeTextFile(settingsDir + LastUpdateFileName, std::string(FinishedKey) + std::to_string(run.finished) + "\n" +
                                                      ResultKey + (run.succeeded ? Success : Failure) + "\n" +
                                                      SourceKey + run.source + "\n");
}

std::optional<LastUpdate> readLastUpdate(const std::string& settingsDir) {
  const std::optional<std::string> text = readTextFile(settingsDir + LastUpdateFileName);
  // A missing or unreadable file means no record.
  if (!text) return std::nullopt;
  LastUpdate run;
  bool finished = false;
  bool result = false;
  for (const std::string& line : splitLines(*text)) {
    if (line.starts_with(FinishedKey)) {
      long long seconds = 0;
      // Parsing starts right after the key. finished counts only if a number was read, so
      // "finished=abc" leaves the record rejected.
      finished = std::sscanf(line.c_str() + std::string(FinishedKey).size(), "%lld", &seconds) == 1;
      run.finished = static_cast<std::time_t>(seconds);
    } else if (line.starts_with(ResultKey)) {
      const std::string value = line.substr(std::string(ResultKey).size());
      result = value == Success || value == Failure;
      // Any other result value invalidates the record. When a key repeats, the later line wins.
      run.succeeded = value == Success;
    } else if (line.starts_with(SourceKey)) {
      // source is optional and stays empty when its line is absent.
      run.source = line.substr(std::string(SourceKey).size());
    }
  }
  if (!finished || !result) return std::nullopt;
  return run;
}

} // namespace vex
