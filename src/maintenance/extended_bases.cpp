#include "maintenance/extended_bases.h"

#include "distribution/archive_names.h"
#include "platform/paths.h"
#include "update/file_info.h"

#include <algorithm>
#include <filesystem>

namespace vex {

namespace {

void removeLogged(EventLog& log, const FolderRoutines& folders, const std::string& path) {
  if (folders.DeleteFileLogged(path))
    log.WriteLog("Успешно удален \"" + path + "\".", kind::NoError, 2);
  else
    log.WriteLog("Невозможно удалить \"" + path + "\".", kind::Error, 3);
}

void removeNamed(EventLog& log, const FolderRoutines& folders, const std::string& folder, const char* name) {
  const std::string path = folder + name;
  if (entryExists(path))
    removeLogged(log, folders, path);
  else
    log.WriteLog("Уже отсутствует \"" + path + "\".", kind::NoError, 2);
}

void removeMatching(EventLog& log, const FolderRoutines& folders, const std::string& folder, const char* mask) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (!entry.is_directory(ec) && matchesMask(entry.path().filename().string(), mask)) paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) removeLogged(log, folders, path);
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
