/*
 * Reads and writes one registry number under the current user, named after the user name plus
 * StoreLocal; non-zero means the program folder. decideStoreLocal and entrySettingsDir fall back
 * differently when no number is stored.
 */
#include "settings/settings_folder.h"

namespace vex {
namespace {
constexpr const char* RegistryKey = "\\SOFTWARE\\Tarnwell\\Vexbase";
}

SettingsFolder::SettingsFolder(platform::RegistryStore& registry, std::string userName,
                               std::string programDir, std::string winDir)
    : m_registry(registry), m_valueName(std::move(userName) + "StoreLocal"),
      m_programDir(std::move(programDir)), m_winDir(std::move(winDir)) {}

std::optional<bool> SettingsFolder::storedChoice() const {
  const auto value = m_registry.readNumber(platform::Hive::CurrentUser, RegistryKey, m_valueName);
  if (!value) return std::nullopt;
  return *value != 0;
}

bool SettingsFolder::decideStoreLocal(const FolderRoutines& folders, const Dialogs& dialogs) const {
  if (const auto stored = storedChoice()) return *stored;
  // A shared folder that can be prepared keeps the settings there without a message; otherwise the
  // user is told, and nothing is stored here.
  if (folders.PrepareFolder(m_winDir)) return false;
  dialogs.InfoBox("Программа определила, что доступ к системной папке запрещен, настройки будут "
                  "храниться в локальной папке.",
                  254);
  return true;
}

std::string SettingsFolder::entrySettingsDir() const {
  return settingsDir(storedChoice().value_or(false));
}

bool SettingsFolder::storeChoice(bool storeLocal) const {
  return m_registry.writeNumber(platform::Hive::CurrentUser, RegistryKey, m_valueName, storeLocal ? 1 : 0);
}

} // namespace vex
