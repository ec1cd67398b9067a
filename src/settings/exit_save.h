#pragma once

#include "settings/settings.h"
#include "settings/settings_folder.h"

namespace vex {

// What a real exit stores, in its order: the settings normalised, the settings-folder
// choice of `winini`, then the time server list and the settings file in the folder that
// choice names (the files in the other folder stay as they were). Raises SettingsError
// naming the file that could not be written; what came before it is stored.
void saveSettingsAtExit(Settings& settings, const SettingsFolder& folder);

} // namespace vex
