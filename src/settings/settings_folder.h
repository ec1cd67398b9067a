#pragma once

#include "platform/registry_store.h"
#include "translit/dialogs.h"
#include "files/folder_routines.h"

#include <optional>
#include <string>

namespace vex {

// Where "vexbase.ini" lives: the shared settings folder, or the program's own folder
// ("keep the settings in the program folder", `winini`). The choice is stored per user.
class SettingsFolder {
public:
  SettingsFolder(platform::RegistryStore& registry, std::string userName, std::string programDir,
                 std::string winDir);

  // Start-up: the stored choice; with none, the program folder exactly when the shared
  // folder cannot be prepared for writing, which the user is told once.
  bool decideStoreLocal(const FolderRoutines& folders, const Dialogs& dialogs) const;
  // For the switches handled before the window exists: the stored choice, the shared
  // folder when there is none.
  std::string entrySettingsDir() const;
  std::string settingsDir(bool storeLocal) const { return storeLocal ? m_programDir : m_winDir; }
  bool storeChoice(bool storeLocal) const;

private:
  std::optional<bool> storedChoice() const;

  platform::RegistryStore& m_registry;
  std::string m_valueName;
  std::string m_programDir;
  std::string m_winDir;
};

} // namespace vex
