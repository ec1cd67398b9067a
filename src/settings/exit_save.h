#pragma once

#include "settings/settings.h"
#include "settings/settings_folder.h"

#include <string>

namespace vex {

// What a real exit stores, in its order: the settings normalised, the settings-folder
// choice of `winini`, then the time server list and the settings file in the folder that
// choice names (the files in the other folder stay as they were). Raises SettingsError
// naming the file that could not be written; what came before it is stored. keepUntouched
// names a settings file start-up could not read, which is never written over: false then.
bool saveSettingsAtExit(Settings& settings, const SettingsFolder& folder, const std::string& keepUntouched = {});

} // namespace vex
