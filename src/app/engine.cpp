/*
 * Builds the Engine's services in the order they depend on each other: the transliteration table
 * first, then the log and dialogs over the UI port, then the folder routines, checksum, registry,
 * settings folder and settings. The copier is held in an optional, so fixCopyOptions can build it
 * again in place with new options. The engine also answers folder questions: the settings folder,
 * the path-variable folders and the program's own files.
 */
#include "app/engine.h"

#include "app/install_layout.h"
#include "app/last_update.h"
#include "app/window_layer.h"

#include "platform/paths.h"
#include "platform/system_info.h"
#include "distribution/mime_table.h"
#include "settings/control_inventory.h"
#include "settings/settings_file.h"
#include "update/pending_replacements.h"

namespace vex {

Engine::Folders Engine::systemFolders() {
  const InstallLayout layout = installLayout();
  return {platform::programDir(), platform::winDir(), platform::defaultRegistryFolder(), platform::userName(),
          layout.dataDir, layout.libraryDir};
}

// Members are initialised in the order of their declaration, and m_folders comes last. That is why
// the translit table reads the folders parameter and not m_folders.
Engine::Engine(UiPort& port, bool headless, Folders folders)
    : translit(LoadTranslitTable(folders.dataFolder())), ui(port),
      log(ui, translit), dialogs(ui, translit), folderRoutines(log), checksum(log, dialogs),
      registry(folders.registryDir),
      settingsFolder(registry, folders.userName, folders.programDir, folders.winDir),
      settings(controlInventory()), m_folders(std::move(folders)), m_headless(headless) {
  // The copier is built at once with default options, so copier() always has an object to return.
  m_copier.emplace(log, checksum, CopyOptions{});
}

std::string Engine::settingsDir() const {
  // This is decided on each call, so changing "winini" moves the settings folder at once.
  return settingsFolder.settingsDir(settings.checked("winini"));
}

PathVarFolders Engine::pathVariables() const {
  return {m_folders.programDir, platform::systemDir(), m_folders.winDir};
}

// Wherever the settings are kept (either folder may be chosen), and what the program brings.
std::vector<std::string> Engine::ownPaths() const {
  std::vector<std::string> paths = {platform::programFile()};
  // Each of the 8 names is listed under both folders, 16 entries in all. With the program file, 3
  // data entries and the window library the list holds 21 paths.
  for (const std::string& folder : {m_folders.winDir, m_folders.programDir})
    for (const char* name : {SettingsFileName, SettingsBackupFileName, TimeServersFileName,
                             PendingReplacements::FileName, MimeCacheName, LastUpdateFileName, "vexbase.log",
                             "registry"})
      paths.push_back(folder + name);
  for (const char* name : {"rlat.tab", "readme.txt", "data"})
    paths.push_back(m_folders.dataFolder() + name);
  paths.push_back(m_folders.libraryFolder() + WindowLibraryName);
  return paths;
}

void Engine::fixCopyOptions(const CopyOptions& options) { m_copier.emplace(log, checksum, options); }

} // namespace vex
