#include "update/pending_replacements.h"

#include "core/error_text.h"
#include "platform/native_path.h"
#include "platform/restart_replacement.h"
#include "translit/text_file.h"
#include "files/file_info.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vex {
namespace {

constexpr std::string_view Arrow = " -> ";

// Our staged files sit in their target's folder and end in ".ne$"; an entry naming anything
// else was not written by us.
bool besideItsTarget(const std::string& staged, const std::string& target) {
  const std::filesystem::path s = platform::nativePath(staged).lexically_normal();
  const std::filesystem::path t = platform::nativePath(target).lexically_normal();
  return s.parent_path() == t.parent_path() && s != t && staged.ends_with(".ne$");
}

} // namespace

std::vector<PendingReplacements::Entry> PendingReplacements::read() const {
  std::vector<Entry> entries;
  for (const std::string& line : splitLines(readTextFile(m_listPath).value_or(""))) {
    const auto arrow = line.find(Arrow);
    if (arrow != std::string::npos) entries.push_back({line.substr(0, arrow), line.substr(arrow + Arrow.size())});
  }
  return entries;
}

// An empty list is no file at all.
bool PendingReplacements::write(const std::vector<Entry>& entries) const {
  std::string text;
  for (const Entry& entry : entries) text += entry.staged + std::string(Arrow) + entry.target + '\n';
  if (text.empty()) return std::remove(m_listPath.c_str()) == 0 || !entryExists(m_listPath);
  return writeTextFile(m_listPath, text, true);
}

// The system is asked too, where it can replace files as it starts: whichever comes first
// puts the file in place, and the other then finds nothing left to move.
bool PendingReplacements::schedule(const std::string& staged, const std::string& target) const {
  const bool bySystem = platform::replaceAtSystemStart(staged, target);
  std::vector<Entry> entries = read();
  std::erase_if(entries, [&target](const Entry& entry) { return entry.target == target; });
  entries.push_back({staged, target});
  return write(entries) || bySystem;
}

void PendingReplacements::cancel(const std::string& target, EventLog& log) const {
  std::vector<Entry> entries = read();
  const auto waiting = std::stable_partition(entries.begin(), entries.end(),
                                             [&target](const Entry& entry) { return entry.target != target; });
  if (waiting == entries.end()) return;
  for (auto it = waiting; it != entries.end(); ++it) {
    if (besideItsTarget(it->staged, it->target)) std::remove(it->staged.c_str());
    log.WriteLog("Отложенная установка отменена, файл уже обновлен: '" + target + "'.", kind::NoError, 1);
  }
  entries.erase(waiting, entries.end());
  write(entries);
}

int PendingReplacements::applyAll(EventLog& log, const EntryFolders& folders) const {
  int applied = 0;
  std::vector<Entry> remaining;
  const InstallGuard guard(folders);
  for (const Entry& entry : read()) {
    if (!besideItsTarget(entry.staged, entry.target) || !guard.mayInstallAt(entry.target)) {
      log.WriteLog("Отложенная замена отклонена: '" + entry.target + "' вне каталогов, которые меняет обновление.",
                   kind::Error, 3);
      continue;
    }
    // std::filesystem replaces the target on Windows too, where std::rename refuses to.
    std::error_code failure;
    std::filesystem::rename(platform::nativePath(entry.staged), platform::nativePath(entry.target), failure);
    if (!failure) {
      log.WriteLog("Установлен отложенный файл: '" + entry.target + "'.", kind::Event, 2);
      ++applied;
    } else if (entryExists(entry.staged)) {
      log.WriteLog("Отложенный файл не может быть установлен: '" + entry.target + "' (" + errorCodeText(failure) + ").",
                   kind::Error, 3);
      remaining.push_back(entry);
    }
  }
  write(remaining);
  return applied;
}

} // namespace vex
