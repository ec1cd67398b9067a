#pragma once

#include "settings/ini_file.h"
#include "settings/key_table.h"
#include "settings/settings.h"

#include <stdexcept>
#include <string>

namespace vex {

// Raised when the settings or the time server file cannot be written; the message names
// the file.
class SettingsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* SettingsFileName = "vexbase.ini";
inline constexpr const char* TimeServersFileName = "time-servers.vexbase";
// The settings file as it was before the last save that changed it.
inline constexpr const char* SettingsBackupFileName = "vexbase.ini.bak";

// Reads section "main" in key order, with the effects that go with each key. The keys that
// wait for the log file are left to LoadLateSettings.
void LoadSettings(const IniFile& ini, Settings& settings, LoadContext& context);
void LoadLateSettings(const IniFile& ini, Settings& settings, LoadContext& context);

// Replaces section "main" of the file by every key of the table; other sections stay.
void storeSettings(IniFile& ini, const Settings& settings);

// The time server list, one server per line; a missing file leaves the list as it is.
void loadTimeServers(const std::string& path, Settings& settings);

// Reads the settings file. When it is there but cannot be read (no permission, a folder),
// the result is empty and failure says why: the program then runs on defaults and must
// never write over the user's file.
IniFile readSettingsFile(const std::string& path, std::string& failure);

// Writes the time server list, sorted, and the settings file into the settings folder. The
// settings file is never replaced when it is keepUntouched (a file start-up could not read),
// when it cannot be read now, or when it is read-only; a save that changes it keeps the
// previous file as "vexbase.ini.bak". Raises SettingsError naming the file that failed;
// false when the settings file was left alone as keepUntouched.
bool SaveSettings(const Settings& settings, const std::string& settingsDir, const std::string& keepUntouched = {});

} // namespace vex
