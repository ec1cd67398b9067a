#pragma once

#include "core/ui_port.h"
#include "log/event_log.h"
#include "settings/settings.h"
#include "translit/translit_table.h"
#include "files/folder_routines.h"

namespace vex {

struct ArchiveServices {
  UiPort& ui;
  EventLog& log;
  const Transliteration& translit;
  const FolderRoutines& folders;
};

// Packs the files of the bases folder that match the masks into the zip archive the
// settings name (file names only, no sub-folders, never the archive itself), and with
// "zsfx" turns it into a self-extracting program. Old results are deleted first. The
// archive is written beside its place and put there when complete. False, with an error
// line, when it could not be made.
bool MakeBasesArchive(const ArchiveServices& services, const Settings& settings);

} // namespace vex
