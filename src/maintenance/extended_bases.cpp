/*
 * Deletes one kind of optional base, nasty or risky, from the bases folder. Each public entry
 * point first makes the folder end in a delimiter. It then removes its fixed-name files through
 * removeNamed and every file matching its mask through removeMatching. Both helpers log each file
 * through removeLogged: level 2 on success, level 3 on failure. A failed deletion does not stop
 * the rest.
 */
#include "maintenance/extended_bases.h"

#include "distribution/archive_names.h"
#include "platform/paths.h"
#include "files/file_info.h"


namespace vex {

namespace {

void removeLogged(EventLog& log, const FolderRoutines& folders, const std::string& path) {
  if (folders.DeleteFileLogged(path))
    log.WriteLog("Успешно удален \"" + path + "\".", kind::NoError, 2);
  else
    log.WriteLog("Невозможно удалить \"" + path + "\".", kind::Error, 3);
}

// A file that is already absent is logged at level 2 as absent, not as a failed deletion.
void removeNamed(EventLog& log, const FolderRoutines& folders, const std::string& folder, const char* name) {
  const std::string path = folder + name;
  if (entryExists(path))
    removeLogged(log, folders, path);
  else
    log.WriteLog("Уже отсутствует \"" + path + "\".", kind::NoError, 2);
}

void removeMatching(EventLog& log, const FolderRoutines& folders, const std::string& folder, const char* mask) {
  for (const std::string& name : fileNamesIn(folder))
    if (matchesMask(name, mask)) removeLogged(log, folders, folder + name);
}

} // namespace

void removeNastyBases(EventLog& log, const FolderRoutines& folders, const std::string& basesFolder) {
  const std::string folder = platform::withTrailingDelimiter(basesFolder);
  removeNamed(log, folders, folder, "drwnasty.vdb");
  removeMatching(log, folders, folder, "dwn*.*");
}

void removeRiskyBases(EventLog& log, const FolderRoutines& folders, const std::string& basesFolder) {
  const std::string folder = platform::withTrailingDelimiter(basesFolder);
  removeNamed(log, folders, folder, "drwrisky.vdb");
  removeNamed(log, folders, folder, "dwrtoday.vdb");
  removeMatching(log, folders, folder, "dwr*.*");
}

} // namespace vex
