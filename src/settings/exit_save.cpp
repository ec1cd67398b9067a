/*
 * Normalises the settings before anything is stored, so both the folder choice read from winini
 * and the saved file reflect the normalised state.
 */
#include "settings/exit_save.h"

#include "settings/settings_file.h"
#include "settings/syntax.h"

namespace vex {

bool saveSettingsAtExit(Settings& settings, const SettingsFolder& folder, const std::string& keepUntouched) {
  Syntax(settings);
  const bool storeLocal = settings.checked("winini");
  folder.storeChoice(storeLocal);
  return SaveSettings(settings, folder.settingsDir(storeLocal), keepUntouched);
}

} // namespace vex
