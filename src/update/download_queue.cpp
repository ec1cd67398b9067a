/*
 * Decides, entry by entry, which files of the update list are fetched. consider applies the type
 * filter, the installed-file rule and the extended-base filter in that order, then decide compares
 * CRCs and, in interactive runs, asks the user. Every skip is logged through skip.
 * sumInstalledFiles should run before consider, so installedCrc can use the sums found ahead. take
 * hands the collected queue over, and InstallPath later reads its fixed paths.
 */
#include "update/download_queue.h"

#include "platform/native_path.h"
#include "translit/cp1251.h"
#include "files/file_info.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vex {
namespace {

// The last dot wins: "a.tar.gz" gives ".gz", and a name with no dot gives an empty extension.
std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : lowerCp1251Letters(name.substr(dot));
}

// The size the directory entry gives: a file we may not read still has one, and a question
// must not fail on it.
std::uintmax_t sizeOnDisk(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(platform::nativePath(path), ec);
  return ec ? 0 : size;
}

std::string kilobytes(double bytes) {
  char text[64];
  // %f keeps six decimals: 2048 bytes gives "2.000000".
  std::snprintf(text, sizeof text, "%f", bytes / 1024.0);
  return text;
}

} // namespace

bool listed(const std::vector<std::string>& list, const std::string& name) {
  const std::string folded = lowerCp1251Letters(name);
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& item) { return lowerCp1251Letters(item) == folded; });
}

bool excludedExtendedBase(const std::string& vdbForm, const std::string& name, bool risky, bool nasty) {
  return (lowerCp1251Letters(vdbForm) == "drwrisky.vdb" && risky) || (name.find("dwn") != std::string::npos && nasty) ||
         (name.find("dwr") != std::string::npos && risky) || (vdbForm == "drwnasty.vdb" && nasty) ||
         (vdbForm == "dwrtoday.vdb" && risky) || (vdbForm == "dwntoday.vdb" && nasty);
}

QueueBuilder::QueueBuilder(EventLog& log, const Dialogs& dialogs, const FileChecksum& checksum,
                           QueueRules rules, std::function<std::string(const std::string&)> fileDescription,
                           std::function<void(const std::string&)> blacklisted)
    : m_log(log), m_dialogs(dialogs), m_checksum(checksum), m_rules(std::move(rules)),
      m_fileDescription(std::move(fileDescription)), m_blacklisted(std::move(blacklisted)) {}

void QueueBuilder::skip(const char* pattern, const std::string& name) {
  std::string text = pattern;
  // The pattern must hold "%s"; each caller's does.
  text.replace(text.find("%s"), 2, name);
  m_log.WriteLog(text, kind::Event, 1);
}

bool QueueBuilder::passesTypeFilter(const std::string& ext) const {
  // ".vdb" always passes. ".txt" passes only with descriptions. With modules, any other extension
  // passes when allModules is set or when it is on moduleExtensions.
  return (m_rules.modules && m_rules.allModules) ||
         (m_rules.modules && listed(m_rules.moduleExtensions, ext)) || ext == ".vdb" ||
         (ext == ".txt" && m_rules.descriptions);
}

bool QueueBuilder::skippedAsInstalled(const UpdateEntry& entry, bool exists) const {
  // With noCrc set, an installed file is skipped here unless it is on the always list. So decide's
  // CRC test meets installed files only from that list, or when noCrc is off.
  return exists && !listed(m_rules.always, entry.name) &&
         ((!m_rules.checkAll && !m_rules.modules) || m_rules.noCrc);
}

bool QueueBuilder::skippedAsExtended(const std::string& name) const {
  // The offered name serves as both the ".vdb" form and the offered name.
  return excludedExtendedBase(name, name, m_rules.risky, m_rules.nasty) ||
         (m_rules.modules && listed(m_rules.blacklist, name));
}

void QueueBuilder::sumInstalledFiles(const std::vector<UpdateEntry>& entries) {
  // This is the opposite of decide's withCrc, so files are summed only when decide compares them.
  if (m_rules.noCrc && !m_rules.modules) return;
  std::vector<std::string> paths;
  for (const UpdateEntry& entry : entries) paths.push_back(entry.path);
  // The sums are keyed by path, and installedCrc sums any path missing here on its own.
  m_installedCrcs = fileCrc32s(paths);
}

// A file that could not be summed ahead is summed now, with its error shown.
std::uint32_t QueueBuilder::installedCrc(const std::string& path) const {
  const auto known = m_installedCrcs.find(path);
  return known == m_installedCrcs.end() ? m_checksum.LogFileCRC32(path) : m_checksum.LoggedCRC32(path, known->second);
}

void QueueBuilder::consider(const UpdateEntry& entry) {
  // Each failed filter logs one line and returns, so the later steps never run for that entry.
  const std::string ext = extensionOf(entry.name);
  if (!passesTypeFilter(ext))
    return skip("Файл '%s' не будет получен согласно установленному фильтру.", entry.name);
  const bool exists = entryExists(entry.path);
  if (skippedAsInstalled(entry, exists))
    return skip("Файл '%s' не будет получен, так как уже установлен и не подлежит обновлению.", entry.name);
  if (skippedAsExtended(entry.name))
    return skip("Файл '%s' не будет получен согласно включеннной фильтрации расширеных баз.", entry.name);
  if (!decide(entry, ext, exists)) return;
  m_queue.entries.push_back(entry.name);
  // Only entries with a full path get a fixed path; InstallPath uses the default folder for the
  // rest.
  if (entry.fullPath) m_queue.installPaths[entry.name] = entry.path;
  // A CRC of 0 is not recorded.
  if (entry.crc != 0) m_queue.crcs[entry.name] = entry.crc;
}

bool QueueBuilder::decide(const UpdateEntry& entry, const std::string& ext, bool exists) {
  const bool withCrc = !m_rules.noCrc || m_rules.modules;
  if (withCrc && exists && installedCrc(entry.path) == entry.crc) {
    skip("Файл '%s' идентичен тому, что уже установлен и не будет обновлен.", entry.name);
    return false;
  }
  // Short-circuiting means askToTake runs only in interactive mode, and only when this is not a
  // ".vdb" let through by basesWithoutAsking.
  bool take = !m_rules.interactive || (m_rules.basesWithoutAsking && ext == ".vdb") ||
              askToTake(entry, exists, withCrc);
  // After a refusal in a module run, the user may blacklist the name. It joins m_rules.blacklist,
  // so skippedAsExtended skips it for the rest of this builder's run, and the callback hears of
  // it.
  if (!take && withCrc && m_rules.modules &&
      m_dialogs.AskDlg("Файл \"" + entry.name + "\" не будет установлен. Добавить это файл в черный список?",
                       Button::Yes | Button::No) == answer::Yes) {
    m_rules.blacklist.push_back(entry.name);
    if (m_blacklisted) m_blacklisted(entry.name);
  }
  return take;
}

// withCrc and exists pick one of four questions; only the first, for an installed file, adds its
// description and size.
bool QueueBuilder::askToTake(const UpdateEntry& entry, bool exists, bool withCrc) {
  std::string question;
  if (withCrc && exists) {
    std::string description = m_fileDescription ? m_fileDescription(entry.path) : std::string();
    if (description.empty()) description = "(файл не содержит описания)";
    question = "Требуется ли установка обновленного файла \"" + entry.name + "\"?\r\nОписание файла: \"" +
               description + "\"\r\nПуть для установки: \"" + entry.path +
               "\"\r\nПредполагаемый размер файла, вероятно будет равен " +
               kilobytes(static_cast<double>(sizeOnDisk(entry.path))) + " Кб.";
  } else if (withCrc) {
    question = "Требуется ли установка нового файла \"" + entry.name + "\"?\r\nПуть для установки: \"" +
               entry.path + "\"\r\nАналогичный файл с таким именем не существует.";
  } else if (exists) {
    question = "Требуется ли установка обовленного файла \"" + entry.name + "\"?\r\nПуть для установки: \"" +
               entry.path + "\"\r\nАналогичный файл с таким именем не существует.";
  } else {
    question = "Требуется ли установка нового файла \"" + entry.name + "\"?\r\nПуть для установки: \"" +
               entry.path + "\"";
  }
  // Any answer other than Yes, Ignore included, counts as no.
  return m_dialogs.AskDlg(question, Button::Yes | Button::Ignore) == answer::Yes;
}

std::string InstallPath(const DownloadQueue& queue, const std::string& name, const EntryFolders& folders) {
  const auto fixed = queue.installPaths.find(name);
  // A fixed path always wins over the default folder.
  return fixed != queue.installPaths.end() ? fixed->second : defaultInstallPath(name, folders);
}

} // namespace vex
