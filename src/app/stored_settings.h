#pragma once

#include "app/command_line.h"
#include "app/engine.h"
#include "settings/ini_file.h"
#include "settings/key_table.h"

#include <string>

namespace vex {

// The settings as start-up reads them, up to the keys that wait for the log file.
struct StoredSettings {
  std::string path;        // the settings file
  std::string readFailure; // why a file that is there could not be read; then the run has defaults
  IniFile ini;
  LoadContext context;
};

// Fills the drive list of the anti-virus search, decides where the settings live (`winini`), reads the time servers and the settings file,
// then every key in table order with its effects. Opening the log file and reading the late
// keys (LoadLateSettings) are the caller's.
StoredSettings loadStoredSettings(Engine& engine, const CommandLine& line);

} // namespace vex
