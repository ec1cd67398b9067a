#pragma once

#include "log/event_log.h"
#include "translit/dialogs.h"
#include "files/file_copier.h"
#include "files/folder_routines.h"

#include <string>

namespace vex {

struct IntegrationServices {
  EventLog& log;
  const Dialogs& dialogs;
  const FileCopier& copier;
  const FolderRoutines& folders;
  std::string programFile; // the running program
  std::string programDir;  // with a trailing delimiter
  std::string dataDir;     // what the program brings (rlat.tab, data/...), with a trailing delimiter
};

// Taking the place of the anti-virus's own updater "drwebupw.exe": the updater is kept as
// "drwebupw.vexbase" (while it is there the program counts as integrated), the program and
// its companion files and "data" folder are copied into the anti-virus folder. Both steps
// refuse to run from the anti-virus folder itself, and the anti-virus's updater is never
// lost: it is replaced only after it was saved, and its saved copy is deleted only after it
// was put back.
bool integrate(const IntegrationServices& services, const std::string& antivirusFolder);
bool deintegrate(const IntegrationServices& services, const std::string& antivirusFolder);

} // namespace vex
