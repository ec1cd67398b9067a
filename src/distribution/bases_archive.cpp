#include "distribution/bases_archive.h"

#include "distribution/archive_names.h"
#include "distribution/self_extractor.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "files/file_info.h"
#include "files/path_text.h"
#include "update/zip_error_text.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace vex {

namespace {

// The regular files of the folder that match a mask, by name, the archive itself left out.
std::vector<std::string> filesToPack(const std::string& folder, const std::vector<std::string>& masks,
                                     const std::string& archiveName) {
  std::vector<std::string> names = fileNamesIn(folder);
  std::erase_if(names, [&](const std::string& name) {
    return name == archiveName ||
           std::none_of(masks.begin(), masks.end(), [&](const std::string& mask) { return matchesMask(name, mask); });
  });
  return names;
}

void showProgress(zip_t*, double done, void* ui) {
  static_cast<UiPort*>(ui)->progress(static_cast<std::int64_t>(std::lround(done * 100)));
}

// Writes the zip archive; the error text when it fails.
std::optional<std::string> writeZip(const ArchiveServices& services, const std::string& path,
                                    const std::string& folder, const std::vector<std::string>& names, bool dosNames) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) return zipOpenErrorText(code);
  std::set<std::string> taken;
  for (const std::string& name : names) {
    services.log.WriteLog("Zip: " + name + ".", kind::NoError, 0);
    zip_source_t* source = zip_source_file(archive, (folder + name).c_str(), 0, -1);
    const std::string stored = dosNames ? dosShortName(name, taken) : name;
    if (!source || zip_file_add(archive, stored.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      const std::string text = zipErrorText(*zip_get_error(archive));
      zip_discard(archive);
      return text;
    }
  }
  zip_register_progress_callback_with_state(archive, 0.01, showProgress, nullptr, &services.ui);
  if (zip_close(archive) != 0) {
    const std::string text = zipErrorText(*zip_get_error(archive));
    zip_discard(archive);
    return text;
  }
  return std::nullopt;
}

} // namespace

// The archive's path. An empty or relative name would put the archive wherever the program
// happens to run: the default name beside the bases folder is taken instead, and said.
std::string archivePathOf(const Settings& settings, EventLog& log) {
  const std::string named = settings.text("zipfile");
  const fs::path namedPath = platform::nativePath(named);
  if (namedPath.is_absolute() && !namedPath.filename().empty()) return named;
  const fs::path bases = platform::nativePath(platform::withoutTrailingDelimiter(settings.text("locbase")));
  const std::string fallback = (bases.parent_path() / (settings.checked("zsfx") ? "bases.exe" : "bases.zip")).string();
  log.WriteLog("Имя архива '" + named + "' не задано полным путем: архив будет создан как " + fallback + ".",
               kind::Error, 2);
  return fallback;
}

bool MakeBasesArchive(const ArchiveServices& services, const Settings& settings) {
  EventLog& log = services.log;
  const auto status = [&services](const char* text) { services.ui.status(0, services.translit.Translit(text)); };
  status("Создание Zip-архива");
  const std::string named = archivePathOf(settings, log);
  const std::string zipPath = withFileExtension(named, ".zip");
  const std::string programPath = withFileExtension(named, ".exe");
  services.folders.DeleteFileLogged(zipPath);
  services.folders.DeleteFileLogged(programPath);
  log.WriteLog("Создаем zip-архив: " + named + ".", kind::NoError, 2);

  const std::string folder = platform::withTrailingDelimiter(settings.text("locbase"));
  const std::vector<std::string> names =
      filesToPack(folder, masksOf(settings.text("zipmasks")), platform::nativePath(zipPath).filename().string());
  services.ui.progressBegin(100);
  const std::optional<std::string> failure = writeZip(services, zipPath, folder, names, settings.checked("dosm"));
  services.ui.progressEnd();
  if (failure) {
    log.WriteLog("Ошибка создания zip-архива '" + zipPath + "': " + *failure + ".", kind::Error, 3);
    status("Ошибка создания архива");
    return false;
  }
  if (settings.checked("zsfx")) {
    const std::string module = settings.text(settings.checked("dosm") ? "dossfx" : "winsfx");
    std::string error;
    if (!writeSelfExtractor(module, zipPath, programPath, error)) {
      log.WriteLog("Ошибка создания самораспаковывающегося архива '" + programPath + "': " + error + ".", kind::Error, 3);
      status("Ошибка создания архива");
      return false;
    }
    services.folders.DeleteFileLogged(zipPath);
  }
  log.WriteLog("Zip-архив создан " + named + ".", kind::NoError, 2);
  status("Архив успешно создан");
  return true;
}

} // namespace vex
