#pragma once

#include "settings/settings.h"

#include <string>

namespace vex {

inline constexpr const char* ExportExtension = ".vexbasecfg";

// The chosen name with its extension forced to ".vexbasecfg".
std::string withExportExtension(const std::string& path);

// Writes the state of every control: edit and combo texts, combo and list items, selected
// indexes, check boxes. Entries already in an existing file are replaced, others stay.
// False (errno set) when the file cannot be written.
bool exportSettings(const Settings& settings, const std::string& path);

struct ImportResult {
  bool completed = true;
  std::string error; // why the import stopped, for the error dialog
  std::size_t applied = 0; // entries that set a control
};

// Applies an export file section by section. Entries naming no control, or a control of
// another kind, are skipped. A "checked" value that is not a boolean stops the import at
// that entry; what came before it stays applied.
ImportResult importSettings(Settings& settings, const std::string& path);

} // namespace vex
