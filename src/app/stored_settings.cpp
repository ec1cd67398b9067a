/*
 * Loads the stored settings into the engine at start-up and returns the file path, the read
 * failure, the parsed ini and the load context for the later steps. The drive list and the storage
 * choice come first, then the files under the settings folder, then the keys.
 */
#include "app/stored_settings.h"

#include "platform/drives.h"
#include "settings/load_context.h"
#include "settings/settings_file.h"

namespace vex {

StoredSettings loadStoredSettings(Engine& engine, const CommandLine& line) {
  // The drive list of the anti-virus search: local file systems on fixed disks.
  std::vector<std::string> drives = platform::fixedDrives();
  engine.settings.setItems("where", drives);
  // Selects the first drive, or -1 when none was found, so no selection points past the end of the
  // list.
  engine.settings.setItemIndex("where", drives.empty() ? -1 : 0);

  // The choice goes into winini before settingsDir() is taken; both the settings file and the time
  // servers are looked up under that folder.
  const bool storeLocal = engine.settingsFolder.decideStoreLocal(engine.folderRoutines, engine.dialogs);
  engine.settings.setChecked("winini", storeLocal);
  const std::string settingsDir = engine.settingsDir();

  const std::string path = settingsDir + SettingsFileName;
  std::string readFailure;
  IniFile ini = readSettingsFile(path, readFailure);
  // A failed read is remembered on the engine by path; loading still goes on with the ini that was
  // returned.
  if (!readFailure.empty()) engine.unreadSettingsFile = path;
  loadTimeServers(settingsDir + TimeServersFileName, engine.settings);
  LoadContext context =
      startupLoadContext(settingsDir, engine.folders().dataFolder(), engine.folders().userName, engine.registry);
  context.forceRussian = line.russian;
  // Transliteration is on when either the engine has it already or the command line asks for it;
  // LoadSettings may change it, and the result is written back to the engine.
  context.translitMode = engine.translit.mode() || line.translit;
  LoadSettings(ini, engine.settings, context);
  engine.translit.setMode(context.translitMode);
  return {path, readFailure, std::move(ini), std::move(context)};
}

} // namespace vex
