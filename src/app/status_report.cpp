/*
 * Builds the --status JSON report from the settings, the log, the bases folder and the last-update
 * record, and writes nothing. statusReport puts three nested objects (last update, bases, catalog
 * server) into one top-level object. Missing data becomes an explicit JSON null rather than an
 * omitted key, so the set of keys stays the same from run to run. The log's record count is read
 * only while logging is active.
 */
#include "app/status_report.h"

#include "app/catalog_server.h"
#include "app/json_object.h"
#include "app/last_update.h"
#include "core/build_info.h"
#include "distribution/local_catalog.h"
#include "files/file_info.h"
#include "maintenance/record_counting.h"
#include "settings/ini_file.h"
#include "settings/startup_values.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"

#include <optional>

namespace vex {
namespace {

// The count of the last "records in the bases" line of the log; nothing when the log holds
// none (no log, a filter, transliteration).
std::optional<std::int64_t> lastRecordCount(const std::string& logPath) {
  const std::optional<std::string> log = readTextFile(logPath);
  if (!log) return std::nullopt;
  // rfind takes the last occurrence, so a log holding several counting runs reports the newest
  // count.
  const std::size_t at = log->rfind(RecordCountLine);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + RecordCountLine.size();
  long long count = 0;
  // The number is the text between the end of the marker and the next '.'; when no '.' follows,
  // find gives npos and substr takes the rest of the log. A failed parse gives nothing rather than
  // zero.
  if (!IniFile::parseWholeNumber(log->substr(start, log->find('.', start) - start), count)) return std::nullopt;
  return count;
}

// The bases folder's ".vdb" files; nothing when the folder cannot be listed.
std::optional<std::int64_t> basesCount(const std::string& folder) {
  // An empty or missing folder gives null instead of a count of zero, so a monitor can tell "no
  // folder" from "no bases".
  if (folder.empty() || !entryExists(folder)) return std::nullopt;
  std::int64_t count = 0;
  for (const std::string& name : fileNamesIn(folder))
    if (lowerCp1251Letters(name).ends_with(".vdb")) ++count;
  return count;
}

JsonObject& optionalNumber(JsonObject& json, std::string_view key, std::optional<std::int64_t> value) {
  // Writes either the number or a null under the key, and returns the object for chaining.
  return value ? json.number(key, *value) : json.null(key);
}

JsonObject lastUpdateOf(const Engine& engine) {
  JsonObject json;
  const std::optional<std::time_t> bases = basesUpdateTime(engine.settings.text("locbase"));
  if (bases) json.text("bases_time", isoUtcTime(*bases));
  else json.null("bases_time");
  const std::optional<LastUpdate> run = readLastUpdate(engine.settingsDir());
  // Without a last-update record, all three run keys are null together.
  if (!run) return json.null("finished").null("result").null("source");
  return json.text("finished", isoUtcTime(run->finished))
      .text("result", run->succeeded ? "success" : "failure")
      .text("source", run->source);
}

} // namespace

std::string statusReport(const Engine& engine, const StoredSettings& stored) {
  const Settings& s = engine.settings;
  const LogFileSettings log = logFileSettingsOf(s);
  const int port = serverPortOf(s.text("_lochttpport"));

  JsonObject bases;
  bases.text("folder", s.text("locbase"));
  optionalNumber(bases, "count", basesCount(s.text("locbase")));
  // While logging is off, the count is null even when a log file exists.
  optionalNumber(bases, "total_records", log.active ? lastRecordCount(log.path) : std::nullopt);

  JsonObject server;
  server.boolean("enabled", s.checked("_uselochttp"))
      .number("port", port)
      .text("catalog_folder", resolveCatalogDir(s.text("ldirpath"), engine.pathVariables()));

  JsonObject status;
  status.text("version", build::ApplicationTitle).text("build", build::BuildStamp).text("settings_file", stored.path);
  // An empty readFailure means there was no read failure, so the key is null.
  if (stored.readFailure.empty()) status.null("settings_error");
  else status.text("settings_error", stored.readFailure);
  status.object("last_update", lastUpdateOf(engine))
      .object("bases", bases)
      .object("catalog_server", server)
      .boolean("scheduler_enabled", s.checked("plan"));
  if (log.active) status.text("log_file", log.path);
  else status.null("log_file");
  return status.str() + "\n";
}

} // namespace vex
