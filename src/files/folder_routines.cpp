/*
 * Deletes files and folder trees, prepares writable folders and swaps one folder for another,
 * writing each outcome to the event log with a kind and a level. DeleteFileLogged is the base
 * step: TarnKillDir calls it for every entry that is not a real sub-folder and recurses into the
 * rest, and PrepareFolder uses it to remove its probe file. replaceFolder uses TarnKillDir to
 * clear its staging folder and a rejected fresh folder. Paths are passed through
 * withoutTrailingDelimiter before entries are joined to them with PathDelimiter.
 */
#include "files/folder_routines.h"

#include "platform/file_attributes.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "platform/staged_file.h"
#include "files/file_info.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace vex {

// A missing entry counts as success, so deleting twice is harmless. If the read-only attribute
// cannot be cleared, the call returns false without trying std::remove.
bool FolderRoutines::DeleteFileLogged(const std::string& file) const {
  // The name is wrapped in quotes and the sentence's period is added, so a.txt is logged as
  // "a.txt".
  const std::string quoted = "\"" + file + "\".";
  if (!entryExists(file)) {
    m_log.WriteLog("Файл не будет удален, т.к. он уже не существует " + quoted, kind::NoError, 1);
    return true;
  }
  if (!platform::clearReadOnly(file)) {
    m_log.WriteLog("Невозможно подготовить для удаления файл " + quoted, kind::Error, 3);
    return false;
  }
  m_log.WriteLog("Файл подготовлен для удаления " + quoted, kind::NoError, 0);
  if (std::remove(file.c_str()) != 0) {
    m_log.WriteLog("Невозможно удалить файл " + quoted, kind::Error, 3);
    return false;
  }
  m_log.WriteLog("Файл успешно удален " + quoted, kind::NoError, 0);
  return true;
}

// The answer comes from whether the entry still exists at the end, not from the result of any
// single removal, so it is also true when the folder never existed.
bool FolderRoutines::TarnKillDir(const std::string& folder) const {
  const std::string path = platform::withoutTrailingDelimiter(folder);
  // A read-only folder keeps its entries here, unlike on Windows: open it up first.
  platform::clearReadOnly(path);
  std::error_code ec;
  const fs::path native = platform::nativePath(path);
  // symlink_status does not follow links, so a path that is itself a link to a folder is neither
  // entered nor removed, and the check below then reports failure.
  const bool realFolder = fs::is_directory(fs::symlink_status(native, ec));
  if (realFolder) {
    // The loop stops at the first error the iterator reports. Entries left behind make fs::remove
    // below fail, and only the existence check shows that.
    for (fs::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string entry = path + platform::PathDelimiter + it->path().filename().string();
      std::error_code typeError;
      // Only real sub-folders are recursed into, so a link to a folder is deleted as an entry and
      // never followed. typeError is not checked: an entry whose type cannot be read is handed to
      // DeleteFileLogged.
      if (it->is_directory(typeError) && !it->is_symlink(typeError))
        TarnKillDir(entry);
      else
        DeleteFileLogged(entry);
    }
    // This removes the folder, which should now be empty. Its error is only seen through the
    // existence check that follows.
    fs::remove(native, ec);
  }
  if (!entryExists(path)) {
    m_log.WriteLog("TarnKillDir: Каталог " + path + " успешно удален.", kind::NoError, 1);
    return true;
  }
  m_log.WriteLog("TarnKillDir: Каталог " + path + " не может быть удален .", kind::Error, 1);
  return false;
}

// An existing folder is kept as it is. Otherwise the folder is created with its parents, and
// success is judged by isFolder afterwards, so a path already taken by a file fails here.
bool FolderRoutines::PrepareFolder(const std::string& folder) const {
  const std::string path = platform::withoutTrailingDelimiter(folder);
  if (isFolder(path)) {
    m_log.WriteLog("Каталог успешно найден: " + path + ".", kind::NoError, 0);
  } else {
    std::error_code ec;
    fs::create_directories(platform::nativePath(path), ec);
    if (ec || !isFolder(path)) {
      m_log.WriteLog("Невозможно создать каталог: " + path + ".", kind::Error, 3);
      return false;
    }
    m_log.WriteLog("Каталог успешно создан: " + path + ".", kind::NoError, 0);
  }
  // The probe has a fixed name, so a file of that name already in the folder is opened, appended
  // to with nothing, and then deleted.
  const std::string probe = path + platform::PathDelimiter + "vexbasetmp.$$$";
  // Append mode: a leftover probe is never truncated through a link.
  if (std::FILE* file = std::fopen(probe.c_str(), "ab")) {
    std::fclose(file);
    // The result of the delete is not checked: writability was already proved when fopen
    // succeeded.
    DeleteFileLogged(probe);
    m_log.WriteLog("Запись возможна: " + probe + ".", kind::NoError, 0);
    return true;
  }
  m_log.WriteLog("Запись невозможна: " + probe + ".", kind::Error, 3);
  return false;
}

// When target does not exist, no staging folder is made and fresh is renamed straight into place.
bool FolderRoutines::replaceFolder(const std::string& fresh, const std::string& folder) const {
  const std::string target = platform::withoutTrailingDelimiter(folder);
  const bool hadFolder = entryExists(target);
  // The old folder goes where nothing else lives: into a folder of our own, made for this.
  // Into it, not onto it: Windows renames a folder onto no other folder, even an empty one.
  const std::optional<std::string> staging =
      hadFolder ? platform::createStagingFolder(target, "old", false) : std::nullopt;
  // old names a path inside the staging folder that does not exist yet, so the first rename moves
  // target under it.
  const std::optional<std::string> old = staging ? std::optional(*staging + "/old") : std::nullopt;
  const fs::path nativeTarget = platform::nativePath(target);
  std::error_code ec;
  // If the staging folder could not be made, ec is set before anything moves, so neither rename
  // runs and the failure branch cleans up.
  if (hadFolder && !old) ec = std::make_error_code(std::errc::permission_denied);
  if (old) fs::rename(nativeTarget, platform::nativePath(*old), ec);
  // The second rename runs only when the first one succeeded, or when there was nothing to move.
  if (!ec) fs::rename(platform::nativePath(platform::withoutTrailingDelimiter(fresh)), nativeTarget, ec);
  if (ec) {
    std::error_code restoreError;
    // The old folder is moved back only when target is empty of any entry, that is, when the
    // second rename did not happen. A failure to restore is ignored.
    if (old && !entryExists(target)) fs::rename(platform::nativePath(*old), nativeTarget, restoreError);
    if (staging && isFolder(*staging)) TarnKillDir(*staging);
    // fresh is removed on every failure, including when the first rename already failed.
    TarnKillDir(fresh);
    return false;
  }
  if (staging) TarnKillDir(*staging);
  return true;
}

} // namespace vex
