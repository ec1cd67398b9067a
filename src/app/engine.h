#pragma once

#include "core/app_state.h"
#include "core/ui_port.h"
#include "log/event_log.h"
#include "platform/power.h"
#include "platform/registry_store.h"
#include "platform/speech.h"
#include "platform/system_clock.h"
#include "settings/settings.h"
#include "settings/settings_folder.h"
#include "translit/dialogs.h"
#include "translit/translit_table.h"
#include "files/file_checksum.h"
#include "files/file_copier.h"
#include "files/folder_routines.h"
#include "files/path_text.h"

#include <optional>
#include <string>
#include <vector>

namespace vex {

// Everything the program works with, built once per process after the application object,
// around the UI port the program runs with (the window's, or the console's without one).
class Engine {
public:
  struct Folders {
    std::string programDir; // with trailing delimiter
    std::string winDir;     // with trailing delimiter
    std::string registryDir;
    std::string userName;
    // What the program brings, and the window's library, with trailing delimiters; empty:
    // programDir (installLayout).
    std::string dataDir;
    std::string libraryDir;
    const std::string& dataFolder() const { return dataDir.empty() ? programDir : dataDir; }
    const std::string& libraryFolder() const { return libraryDir.empty() ? programDir : libraryDir; }
  };
  static Folders systemFolders();

  Engine(UiPort& ui, bool headless, Folders folders);

  const Folders& folders() const { return m_folders; }
  bool headless() const { return m_headless; }
  // The folder of the settings file, as `winini` decides it now.
  std::string settingsDir() const;
  // The folders behind %VEXBASEPATH%, %SYSDIR% and %WINDIR%.
  PathVarFolders pathVariables() const;
  // The files and folders of the program itself, which no update may replace.
  std::vector<std::string> ownPaths() const;
  // The copy routine with the options read at start-up.
  const FileCopier& copier() const { return *m_copier; }
  void fixCopyOptions(const CopyOptions& options);

  AppState state;
  Transliteration translit;
  UiPort& ui;
  EventLog log;
  Dialogs dialogs;
  FolderRoutines folderRoutines;
  FileChecksum checksum;
  platform::RegistryStore registry;
  SettingsFolder settingsFolder;
  Settings settings;
  // The computer's clock; tests put one in its place that is never really set.
  platform::SystemClock* clock = &platform::systemClock();
  // Switching the computer off; tests put one in its place that only records.
  platform::PowerSwitch* power = &platform::powerSwitch();
  // Speaking aloud; tests put one in its place that only records.
  platform::SpeechEngine* speech = &platform::speechEngine();
  // A settings file that start-up found but could not read: the run goes on with defaults
  // and the exit never writes over it.
  std::string unreadSettingsFile;

private:
  Folders m_folders;
  bool m_headless;
  std::optional<FileCopier> m_copier;
};

} // namespace vex
