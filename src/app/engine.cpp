#include "app/engine.h"

#include "platform/paths.h"
#include "platform/system_info.h"
#include "settings/control_inventory.h"

namespace vex {

Engine::Folders Engine::systemFolders() {
  return {platform::programDir(), platform::winDir(), platform::defaultRegistryFolder(),
          platform::userName()};
}

Engine::Engine(bool headless, Folders folders)
    : translit(LoadTranslitTable(folders.programDir)),
      ui(headless ? static_cast<UiPort&>(headlessPort) : static_cast<UiPort&>(qtPort)),
      log(ui, translit), dialogs(ui, translit), folderRoutines(log), checksum(log, dialogs),
      registry(folders.registryDir),
      settingsFolder(registry, folders.userName, folders.programDir, folders.winDir),
      settings(controlInventory()), m_folders(std::move(folders)), m_headless(headless) {
  m_copier.emplace(log, checksum, CopyOptions{});
}

std::string Engine::settingsDir() const {
  return settingsFolder.settingsDir(settings.checked("winini"));
}

void Engine::fixCopyOptions(const CopyOptions& options) { m_copier.emplace(log, checksum, options); }

} // namespace vex
