// The second half of an internet update: the queued files are downloaded into the private
// temporary folder and installed over the anti-virus files.
#include "update/internet_update.h"

#include "core/exception_text.h"
#include "core/secret_mask.h"
#include "files/file_info.h"
#include "files/path_text.h"
#include "platform/native_path.h"
#include "platform/staged_file.h"
#include "update/pending_replacements.h"
#include "update/system_checks.h"
#include "update/url_text.h"

#include <cstdio>
#include <filesystem>

namespace vex {
namespace {

// Enough to keep the disk busy while files arrive, few enough to leave the CPU to receiving.
constexpr std::size_t FlushThreads = 2;

// A queue entry as the log shows it: an external address without its "+".
std::string shownEntry(const std::string& entry) { return entry.starts_with('+') ? entry.substr(1) : entry; }

} // namespace

void InternetUpdate::downloadAndInstall(DownloadQueue& queue) {
  m_counts.queued = queue.entries.size();
  if (!prepareTempFolder()) m_services.state.stopRequested = true;
  EventLog& log = m_services.log;
  if (queue.entries.empty())
    log.WriteLog("В списке нет файлов для получения.", kind::NoError, 2);
  else
    log.WriteLog("Приступим к получению файлов (всего:" + std::to_string(queue.entries.size()) + ").", kind::NoError, 2);
  FileFlusher flusher(FlushThreads);
  download(queue, flusher);
  prepareReceived();
  if (m_settings.checked("useftp") && m_hooks.ftpUpload) {
    status(0, "Загрузка файлов на FTP-сервер");
    status(1, "Ожидание завершения");
    if (m_hooks.ftpUpload(m_received)) {
      log.WriteLog("Файлы успешно загружены на FTP-сервер.", kind::NoError, 2);
    } else {
      log.WriteLog("Ошибка при загрузке файлов на FTP-сервер.", kind::Error, 3);
      m_result = false;
    }
  }
  // A store that cannot be written switches the copies off for this run.
  if (m_settings.checked("xroll") && !(m_hooks.rollbackPrepare && m_hooks.rollbackPrepare()))
    m_settings.setChecked("xroll", false);
  install(queue, flusher);
  if (m_settings.checked("xroll") && m_hooks.rollbackClose) m_hooks.rollbackClose(m_installed);
}

bool InternetUpdate::prepareTempFolder() {
  const std::string folder = downloadFolder();
  if (m_settings.checked("erasetmp") && isFolder(folder)) m_services.folders.TarnKillDir(folder);
  std::error_code ec;
  std::filesystem::create_directories(platform::nativePath(folder), ec);
  if (isFolder(folder)) return true;
  m_services.log.WriteLog("Ошибка инициализации временного каталога '" + m_services.tempDir + "vexbase_tmp'.",
                          kind::Error, 3);
  return false;
}

// A list file that fails on one mirror is fetched, with the rest of the queue, from the next.
void InternetUpdate::download(const DownloadQueue& queue, FileFlusher& flusher) {
  std::size_t from = 0;
  while (const auto failed = downloadFrom(queue, from, flusher)) {
    const std::string failedOn = mirror();
    ++m_mirror;
    m_services.log.WriteLog("Файл '" + shownEntry(queue.entries[*failed]) + "' не получен с зеркала " +
                                maskedAddress(failedOn) + ", пробуем зеркало " + maskedAddress(mirror()) + ".",
                            kind::NoError, 2);
    from = *failed;
  }
}

std::optional<std::size_t> InternetUpdate::downloadFrom(const DownloadQueue& queue, std::size_t from,
                                                        FileFlusher& flusher) {
  EventLog& log = m_services.log;
  const std::size_t total = queue.entries.size();
  const bool severalMirrors = m_mirrors.size() > 1;
  const bool furtherMirror = m_mirror + 1 < m_mirrors.size();
  std::vector<FileRequest> requests;
  for (std::size_t i = from; i < total; ++i) {
    const std::string& entry = queue.entries[i];
    const bool external = entry.starts_with('+');
    const std::string shown = shownEntry(entry);
    // A list's names go into the address encoded: blanks, "#", "%" or "?" are names here.
    requests.push_back({external ? shown : mirror() + encodedPathSegment(entry),
                        downloadFolder() + (external ? localFileName(shown) : entry)});
  }
  const auto starting = [&](std::size_t at) {
    const std::size_t i = from + at;
    const std::string& entry = queue.entries[i];
    const bool external = entry.starts_with('+');
    const std::string shown = shownEntry(entry);
    const std::string number = std::to_string(i + 1);
    log.WriteLog(i + 1 == total ? "Получаем " + number + "-й файл (последний) '" + shown + "'."
                                : "Получаем " + number + "-й файл (осталось " + std::to_string(total - i) + ") '" +
                                      shown + "'.",
                 kind::NoError, 2);
    status(0, "Получаем " + number + " из " + std::to_string(total) + ", " + shown + (external ? "." : ""));
    status(1, "Ожидание завершения");
  };
  // The first file that fails ends the downloading; what arrived before it is installed.
  bool ended = false;
  std::optional<std::size_t> failOver;
  const auto finished = [&](std::size_t at, const FileOutcome& outcome) {
    if (ended) return;
    const std::size_t i = from + at;
    const std::string& entry = queue.entries[i];
    if (outcome.error) {
      const bool failsOver = furtherMirror && !entry.starts_with('+') && !m_services.state.stopRequested;
      try {
        std::rethrow_exception(outcome.error);
      } catch (const std::exception& error) {
        reportFetchFailure(error, entry, outcome.exchange, !failsOver);
      }
      if (failsOver) {
        failOver = i;
        ended = true;
        return;
      }
      m_services.state.stopRequested = true;
    } else {
      m_counts.bytes += outcome.bytes;
      // A file that arrives after Stop is not counted as received.
      if (!m_services.state.stopRequested && matchesListedCrc(queue, entry, requests[at].path, outcome.crc)) {
        // On disk while the other files arrive, so installing need not wait for it.
        flusher.add(requests[at].path);
        m_received.push_back(entry);
        m_counts.received = m_received.size();
        log.WriteLog("Успешно получен файл '" + shownEntry(entry) + "'.", kind::NoError, 2);
        if (severalMirrors && !entry.starts_with('+'))
          log.WriteLog("Файл '" + shownEntry(entry) + "' получен с зеркала " + maskedAddress(mirror()) + ".",
                       kind::NoError, 1);
        return;
      }
      m_services.state.stopRequested = true;
    }
    m_result = false;
    ended = true;
  };
  if (m_services.http.GetFiles(requests, starting, finished) < requests.size() && !ended) {
    log.WriteLog("Остановка", kind::Error, 3);
    m_result = false;
  }
  return failOver;
}

// A file that arrived damaged or altered is not installed: its CRC-32 must be the one the
// list gives, when the list gives one.
bool InternetUpdate::matchesListedCrc(const DownloadQueue& queue, const std::string& entry,
                                      const std::string& file, std::uint32_t crc) {
  const auto listed = queue.crcs.find(entry);
  if (listed == queue.crcs.end()) return true;
  const std::uint32_t received = m_services.checksum.LoggedCRC32(file, crc);
  if (received == listed->second) return true;
  char text[512];
  std::snprintf(text, sizeof text,
                "Контрольная сумма полученного файла '%s' (%08X) не совпадает со списком обновления (%08X).",
                entry.c_str(), received, listed->second);
  m_services.log.WriteLog(text, kind::Error, 3);
  return false;
}

void InternetUpdate::prepareReceived() {
  status(0, "Подготовка файлов к установке");
  status(1, "Ожидание");
  std::vector<std::string> taken;
  for (const std::string& entry : m_received) taken.push_back(installedName(entry));
  std::vector<std::string> prepared;
  for (const std::string& entry : m_received) {
    if (!entry.starts_with('+')) {
      prepared.push_back(entry);
      continue;
    }
    const std::string name = localFileName(entry.substr(1));
    // An archive that cannot be unpacked is not installed: it is not a base.
    if (unpacksArchive(name)) {
      if (!unpackArchive(name, taken, prepared)) m_result = false;
    } else {
      prepared.push_back(name);
    }
  }
  m_received = std::move(prepared);
  if (m_services.state.stopRequested) {
    m_services.log.WriteLog("Получены не все файлы (" + std::to_string(m_counts.received) + " из " +
                                std::to_string(m_counts.queued) + ").",
                            kind::Error, 3);
    m_result = false;
  }
}

void InternetUpdate::install(const DownloadQueue& queue, FileFlusher& flusher) {
  const InstallGuard guard(entryFolders());
  // Only a file that is on disk may itself become a base. Files unpacked from archives, or
  // whose own flush failed, are put there by one flush of the whole file system.
  flusher.wait();
  std::vector<std::string> paths;
  for (const std::string& name : m_received) paths.push_back(downloadFolder() + name);
  m_receivedOnDisk = !m_settings.checked("notdel") &&
                     (flusher.allFlushed(paths) || platform::flushFileSystemOf(downloadFolder()));
  for (std::size_t i = 0; i < m_received.size(); ++i) {
    const std::string& name = m_received[i];
    status(0, "Установка " + std::to_string(i + 1) + " из " + std::to_string(m_received.size()) + ".");
    status(1, "Ожидание завершения");
    // Whatever goes wrong with one file is that file's failure; the others are installed.
    try {
      installFile(queue, name, guard);
    } catch (const std::exception& error) {
      m_services.log.WriteLog("Ошибка при установке файла '" + name + "': " + exceptionText(error), kind::Error, 3);
      m_result = false;
    }
  }
  syncInstalledFolders();
}

// Each file is on disk before it takes its target's place; the folders' new names are put on
// disk once for all, before the run can report success.
void InternetUpdate::syncInstalledFolders() {
  for (const std::string& folder : m_installedFolders) {
    if (platform::syncFolder(folder)) continue;
    m_services.log.WriteLog("Ошибка записи на диск каталога '" + folder + "': " + lastErrorText() + ".", kind::Error, 3);
    m_result = false;
  }
}

void InternetUpdate::installFile(const DownloadQueue& queue, const std::string& name, const InstallGuard& guard) {
  EventLog& log = m_services.log;
  const std::string source = downloadFolder() + name;
  const std::string target = InstallPath(queue, name, guard.folders());
  if (!guard.mayInstallAt(target)) {
    log.WriteLog("Файл '" + name + "' не будет установлен: путь установки '" + target +
                     "' вне каталогов антивируса или занят файлом самой программы.",
                 kind::Error, 3);
    m_result = false;
    return;
  }
  if (m_settings.checked("xroll") && m_hooks.rollbackSave) m_hooks.rollbackSave(name, source, target);
  // A target that is there and cannot be replaced is dealt with below, not reported as an error.
  const bool quiet = entryExists(target);
  // A downloaded file that is not kept becomes the base itself where it can: no second copy.
  const bool placed = m_receivedOnDisk ? m_services.copier.MoveFileAdv(source, target, quiet)
                                       : m_services.copier.CopyFileAdv(source, target, quiet);
  if (placed) {
    PendingReplacements(m_services.pendingListPath).cancel(target, log);
    m_installedFolders.insert(platform::nativePath(target).parent_path().string());
    m_installed.push_back(name);
    log.WriteLog("Успешно установлен файл: '" + name + "'.", kind::Event, 2);
    ++m_counts.installed;
  } else {
    log.WriteLog("Файл не может быть скопирован в данный момент: '" + name + "'.", kind::NoError, 3);
    if (scheduleForNextStart(name, source, target)) {
      m_installed.push_back(name);
      log.WriteLog("Файл будет установлен при перезагрузке системы: '" + name + "'.", kind::Event, 2);
      ++m_counts.installed;
    } else {
      m_result = false;
    }
  }
  if (m_settings.checked("notdel")) return;
  // A file that became the base is gone from the temporary folder already.
  if (!entryExists(source) || m_services.folders.DeleteFileLogged(source)) {
    log.WriteLog("Удален временный файл: '" + name + "'.", kind::NoError, 0);
  } else {
    log.WriteLog("Ошибка удаления файла: '" + name + "'.", kind::Error, 3);
    m_result = false;
  }
}

// A file that cannot be replaced now waits beside its target under a ".ne$" name and is put
// in place at the next start of the program.
bool InternetUpdate::scheduleForNextStart(const std::string& name, const std::string& source,
                                          const std::string& target) {
  if (!m_settings.checked("autome")) {
    std::string description = m_hooks.fileDescription ? m_hooks.fileDescription(target) : std::string();
    if (description.empty()) description = "(нет описания)";
    const std::string reason = ProcessRunning(name) ? "Процесс запущен, поэтому файл не может быть установлен сейчас:"
                                                    : "Файл, видимо, заблокирован и не может быть установлен сейчас:";
    const std::string question = reason + "\r\n" + target + "\r\nОписание файла: \"" + description +
                                 "\"\r\nЗапланировать копирование при перезагрузке?\r\nЧтобы действие производилось "
                                 "автоматически, включите\r\nсоответствующую опцию на закладке обновления модулей.";
    if (m_services.dialogs.AskDlg(question, Button::Ok | Button::Cancel) != answer::Ok) return false;
  }
  const std::string staged = withFileExtension(target, ".ne$");
  const PendingReplacements pending(m_services.pendingListPath);
  if (m_services.copier.CopyFileAdv(source, staged, false) && pending.schedule(staged, target)) return true;
  m_services.log.WriteLog(
      "Ошибка при копировании файла для последующей установки при перезагрузке: '" + name + "'.", kind::Error, 3);
  return false;
}

} // namespace vex
