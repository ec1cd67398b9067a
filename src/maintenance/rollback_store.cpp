/*
 * Keeps the rollback store: copies of the files an update replaced, one sub-folder per extension,
 * plus a TCFG configuration in x-config/. The configuration maps each saved name to the path it
 * came from, with a time stamp. An update calls prepare, then save before each replacement, then
 * close with the names actually installed; meanwhile m_update holds the staging folder and the
 * names kept so far. close describes only the installed files and swaps the staging folder in for
 * the store, so an update that fails or installs nothing leaves the previous store as it was.
 * infoExists, timeStamp, restore and clear work on the store close last put in place.
 */
#include "maintenance/rollback_store.h"

#include "core/russian_calendar.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "platform/staged_file.h"
#include "settings/date_time_text.h"
#include "settings/tcfg.h"
#include "files/file_info.h"
#include "update/pending_replacements.h"
#include "update/system_checks.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace vex {

namespace {

constexpr const char* StampName = "time-stamp";
constexpr const char* ConfigFolder = "x-config/";
constexpr const char* ConfigFile = "rollcfg.vexbase";

// Returns the suffix from the last dot, dot included: "base.vdb" gives ".vdb" and "readme" gives
// "". A file without an extension therefore lands directly in the store folder.
std::string extensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The saved files of a configuration, without the time stamp.
std::vector<std::string> savedNames(const TCFG& config) {
  std::vector<std::string> names;
  config.GetNames(names);
  // The stamp shares the configuration with the saved names, so it is dropped before the names are
  // treated as files.
  std::erase_if(names, [](const std::string& name) { return name == StampName; });
  return names;
}

} // namespace

std::string formatRollbackTime(double dateTime) {
  const auto parts = decodeDateTime(dateTime);
  if (!parts) return {};
  char text[96];
  std::snprintf(text, sizeof text, "%s, %02d-%02d-%04d %02d:%02d:%02d", RussianDayNames[parts->weekday], parts->day,
                parts->month, parts->year, parts->hour, parts->minute, parts->second);
  return text;
}

RollbackStore::RollbackStore(RollbackServices services) : m_services(std::move(services)) {}

RollbackStore::~RollbackStore() = default;

std::string RollbackStore::configPath() const { return m_services.storeDir + ConfigFolder + ConfigFile; }

// Built beside the store, in a folder of our own, and put in its place only when the update
// replaced something, so an update that fails or finds nothing new never loses the way back
// from the last one.
std::string RollbackStore::updateDir() const {
  return m_update ? platform::withTrailingDelimiter(m_update->folder) : std::string();
}

bool RollbackStore::prepare(double now) {
  const std::string store = platform::withoutTrailingDelimiter(m_services.storeDir);
  // The store's parent may not exist yet; the store itself is made when an update keeps a file.
  if (!m_services.folders.PrepareFolder(platform::nativePath(store).parent_path().string())) return false;
  platform::removeLeftoverStagingFolders(store);
  const std::optional<std::string> folder = platform::createStagingFolder(store, "new", false);
  // The configuration sub-folder is made now so close can write into it. If that fails, the fresh
  // staging folder is removed and nothing half-made is left.
  if (!folder || !m_services.folders.PrepareFolder(platform::withTrailingDelimiter(*folder) + ConfigFolder)) {
    if (folder) m_services.folders.TarnKillDir(*folder);
    return false;
  }
  m_update = Update{now, *folder, {}};
  return true;
}

void RollbackStore::save(const std::string& name, const std::string& source, const std::string& destination) {
  if (!m_update || !entryExists(destination) || sameFileContent(source, destination)) return;
  const auto sameName = [&name](const Kept& kept) { return kept.name == name; };
  if (std::any_of(m_update->kept.begin(), m_update->kept.end(), sameName)) return;
  // Copies are grouped by extension, so "a.dll" goes to <staging>/.dll/a.dll. close and restore
  // rebuild the same path from the name alone.
  const std::string folder = updateDir() + extensionOf(name);
  std::error_code ec;
  fs::create_directories(platform::nativePath(folder), ec);
  // A folder that could not be made, or a failed copy, leaves the name unrecorded, so the
  // configuration never names a copy that is not there.
  if (!isFolder(folder)) return;
  if (!m_services.copier.CopyFileAdv(destination, platform::withTrailingDelimiter(folder) + name, false)) return;
  m_update->kept.push_back({name, destination});
  m_services.log.WriteLog("Добавлена информация xroolback: " + name, kind::NoError, 1);
}

void RollbackStore::close(const std::vector<std::string>& installed) {
  if (!m_update) return;
  const std::string folder = updateDir();
  // m_update is moved out and reset before any work, so a later save does nothing and a second
  // close returns at once.
  const Update update = std::move(*m_update);
  m_update.reset();
  const auto replaced = [&installed](const Kept& kept) {
    return std::find(installed.begin(), installed.end(), kept.name) != installed.end();
  };
  // Copies of files that were kept but not installed are deleted, so the new store holds only what
  // the update really replaced.
  for (const Kept& kept : update.kept)
    if (!replaced(kept))
      m_services.folders.DeleteFileLogged(platform::withTrailingDelimiter(folder + extensionOf(kept.name)) + kept.name);
  if (std::none_of(update.kept.begin(), update.kept.end(), replaced)) {
    // Nothing to describe: the folder goes without its description ever being written.
    m_services.folders.TarnKillDir(folder);
    m_services.log.WriteLog("R-UvarOzev: обновление не заменило ни одного файла, прежняя информация восстановления "
                            "сохранена.",
                            kind::NoError, 1);
    return;
  }
  // Written only now and only for installed files. If a.dll and b.vdb were kept but only a.dll was
  // installed, the configuration holds the stamp and one entry.
  TCFG config(folder + ConfigFolder + ConfigFile);
  config.WriteDateTime(StampName, update.stamp);
  for (const Kept& kept : update.kept)
    if (replaced(kept)) config.WriteString(kept.name, kept.destination);
  config.Close();
  // The staging folder takes the store's place only after the configuration is closed; a failed
  // swap is logged at level 3.
  if (!m_services.folders.replaceFolder(folder, m_services.storeDir))
    m_services.log.WriteLog("R-UvarOzev: невозможно заменить информацию восстановления в каталоге " +
                                m_services.storeDir + ".",
                            kind::Error, 3);
}

bool RollbackStore::infoExists() const {
  bool exists = false;
  if (entryExists(configPath())) {
    TCFG config(configPath());
    exists = !savedNames(config).empty();
    config.Close();
  }
  m_services.log.WriteLog("Запрос на наличие информации восстановления R-UvarOzev: " + std::string(exists ? "1" : "0"),
                          kind::NoError, 1);
  return exists;
}

std::string RollbackStore::timeStamp() const {
  if (!entryExists(configPath())) return {};
  TCFG config(configPath());
  const std::string stamp = formatRollbackTime(config.ReadDateTime(StampName, 0));
  config.Close();
  return stamp;
}

bool RollbackStore::restore(bool autoSchedule) const {
  EventLog& log = m_services.log;
  if (!entryExists(configPath())) {
    log.WriteLog("R-UvarOzev: невозможно найти информацию для восстановления.", kind::Error, 2);
    return false;
  }
  TCFG config(configPath());
  log.WriteLog("R-UvarOzev: информация восстановления от " + formatRollbackTime(config.ReadDateTime(StampName, 0)),
               kind::NoError, 2);
  bool result = true;
  for (const std::string& name : savedNames(config)) {
    const std::string saved = platform::withTrailingDelimiter(m_services.storeDir + extensionOf(name)) + name;
    const std::string target = config.ReadString(name, "");
    if (m_services.copier.CopyFileAdv(saved, target, entryExists(target))) {
      // Any replacement of this target still pending for the next start is cancelled, so it cannot
      // undo the file just restored.
      PendingReplacements(m_services.pendingListPath).cancel(target, log);
      log.WriteLog("R-UvarOzev: Успешно восстановлен файл: '" + target + "'.", kind::Event, 2);
      continue;
    }
    log.WriteLog("Файл не может быть скопирован в данный момент: '" + target + "'.", kind::NoError, 3);
    // A file that cannot be copied now is scheduled instead. Only a refused or failed scheduling
    // makes the result false, and the loop goes on with the remaining files.
    if (!scheduleForNextStart(saved, target, autoSchedule)) result = false;
  }
  config.Close();
  if (result)
    log.WriteLog("R-UvarOzev: восстановление успешно завершено.", kind::NoError, 2);
  else
    log.WriteLog("R-UvarOzev: восстановление прошло с ошибками.", kind::Error, 2);
  return result;
}

// The saved copy waits beside its target and is put in place at the next start of the
// program. Its waiting name keeps the whole file name, so two files that differ only in
// their extension do not share it.
bool RollbackStore::scheduleForNextStart(const std::string& saved, const std::string& target, bool autoSchedule) const {
  EventLog& log = m_services.log;
  // Without autoSchedule the user is asked first. The message tells a running process from a
  // locked file by whether a process named after the saved file is running.
  if (!autoSchedule) {
    const std::string reason = ProcessRunning(platform::nativePath(saved).filename().string())
                                   ? "Процесс запущен, поэтому файл не может быть установлен сейчас:"
                                   : "Файл, видимо, заблокирован и не может быть установлен сейчас:";
    const std::string question = reason + "\r\n" + target +
                                 "\r\nЗапланировать копирование при перезагрузке?\r\nЧтобы действие производилось "
                                 "автоматически, включите\r\nсоответствующую опцию на закладке обновления модулей.";
    if (m_services.dialogs.AskDlg(question, Button::Ok | Button::Cancel) != answer::Ok) {
      log.WriteLog("Файл пропушен и не будет установлен: '" + target + "'.", kind::Error, 3);
      return false;
    }
  }
  // Staging takes two steps, copy then schedule. A failure at either step is logged and gives
  // false.
  const std::string staged = target + ".ne$";
  if (!m_services.copier.CopyFileAdv(saved, staged, false) ||
      !PendingReplacements(m_services.pendingListPath).schedule(staged, target)) {
    log.WriteLog("Ошибка при копировании файла для последующей установки при перезагрузке: '" + target + "'.",
                 kind::Error, 3);
    return false;
  }
  log.WriteLog("R-UvarOzev: Файл будет восстановлен при перезагрузке системы: '" + target + "'.", kind::Event, 2);
  return true;
}

bool RollbackStore::clear() const { return !isFolder(m_services.storeDir) || m_services.folders.TarnKillDir(m_services.storeDir); }

} // namespace vex
