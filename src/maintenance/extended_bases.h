#pragma once

#include "log/event_log.h"
#include "files/folder_routines.h"

#include <string>

namespace vex {

// Removal of the optional bases the user no longer wants from the bases folder: the nasty
// bases ("drwnasty.vdb" and the "dwn" additions) or the risky ones ("drwrisky.vdb",
// "dwrtoday.vdb" and the "dwr" additions). Each file gets its line; failures stay in the log.
void removeNastyBases(EventLog& log, const FolderRoutines& folders, const std::string& basesFolder);
void removeRiskyBases(EventLog& log, const FolderRoutines& folders, const std::string& basesFolder);

} // namespace vex
