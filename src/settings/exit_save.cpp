#include "settings/exit_save.h"

#include "settings/settings_file.h"
#include "settings/syntax.h"

namespace vex {

void saveSettingsAtExit(Settings& settings, const SettingsFolder& folder) {
  Syntax(settings);
  const bool storeLocal = settings.checked("winini");
  folder.storeChoice(storeLocal);
  SaveSettings(settings, folder.settingsDir(storeLocal));
}

} // namespace vex
