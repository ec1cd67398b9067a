/*
 * Copies bases files from the local bases folder into each multi-copy folder, and vets folders
 * offered for that list. MultiCopy reads "mdirs", "multiext" and "locbase" once, when it is made.
 * run first turns the list into usable targets, creating missing folders and refusing any inside
 * the bases folder. It then copies each matching file into each target, logging every copy and
 * showing the outcome on the status line. makeBackupCopies wraps one run with a result box,
 * checkMultiCopyPaths re-checks the stored list, and the two offer functions decide what the
 * window does with a browsed or typed folder; withinBases is the guard all of these share.
 */
#include "distribution/multi_copy.h"

#include "platform/native_path.h"
#include "platform/paths.h"
#include "settings/key_table.h"
#include "translit/cp1251.h"
#include "files/file_info.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace vex {
namespace {

// rfind at position 0 is a prefix test: any entry starting with EndMarker counts.
bool isEndMarker(const std::string& entry) { return entry.rfind(EndMarker, 0) == 0; }

// weakly_canonical resolves links for the part that exists; on error the plain absolute path is
// used instead. A trailing empty element, as "a/b/.." leaves after normalising, is dropped so
// paths compare element by element. The root keeps its form.
fs::path resolvedFolder(const std::string& folder) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(platform::nativePath(platform::withoutTrailingDelimiter(folder)), ec);
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  fs::path path = (ec ? absolute : canonical).lexically_normal();
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

// The bases folder itself or a folder inside it, however it is spelt (links, "..", a
// trailing delimiter): copies there would land on or among the bases themselves.
bool withinBases(const std::string& folder, const std::string& bases) {
  // An empty bases setting blocks no folder.
  if (folder.empty() || bases.empty()) return false;
  const fs::path target = resolvedFolder(folder);
  const fs::path base = resolvedFolder(bases);
  // The prefix test is on path elements, not characters. "/srv/bases2" is not within "/srv/bases",
  // while "/srv/bases" and "/srv/bases/x" both are.
  return std::mismatch(base.begin(), base.end(), target.begin(), target.end()).first == base.end();
}

// The extension runs from the last dot and keeps the dot: "a.tar.gz" gives ".gz". A name with no
// dot gives an empty string.
std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Every byte at or below space counts as blank, tabs and control characters too. All-blank text
// gives an empty string.
std::string trimmed(const std::string& text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::string(first, last) : std::string();
}

bool listed(const std::vector<std::string>& items, const std::string& entry) {
  return std::find(items.begin(), items.end(), entry) != items.end();
}

} // namespace

// Later changes to the settings do not reach this object. Extensions are folded here with
// lowerCp1251Letters, the same way file extensions are folded in matchingFiles.
MultiCopy::MultiCopy(MultiCopyServices services, const Settings& settings)
    : m_services(services), m_dirs(settings.items("mdirs")), m_bases(settings.text("locbase")) {
  for (const std::string& extension : settings.items("multiext"))
    m_extensions.push_back(lowerCp1251Letters(extension));
}

void MultiCopy::status(const std::string& text) {
  m_services.ui.status(0, m_services.translit.Translit(text));
}

std::vector<std::string> MultiCopy::targetFolders() {
  std::vector<std::string> targets;
  for (const std::string& entry : m_dirs) {
    // End-marker entries are skipped without counting as a failure.
    if (isEndMarker(entry)) continue;
    const std::string folder = platform::withoutTrailingDelimiter(entry);
    // The bases check comes first so that nothing is ever created inside the bases folder.
    bool usable = !withinBases(folder, m_bases);
    // The error from create_directories is not used; only isFolder afterwards decides whether the
    // folder is usable.
    if (usable && !isFolder(folder)) {
      std::error_code ec;
      fs::create_directories(platform::nativePath(folder), ec);
      usable = isFolder(folder);
    }
    // One unusable folder fails the whole run, but the other folders still get their copies.
    if (!usable) {
      m_services.log.WriteLog("MCop: Невозможно инициализировать каталог: " + folder + ".", kind::Error, 3);
      m_result = false;
      continue;
    }
    targets.push_back(folder);
  }
  return targets;
}

std::vector<std::string> MultiCopy::matchingFiles() const {
  std::vector<std::string> names;
  std::error_code ec;
  // If the bases folder cannot be listed, the loop never runs. A listing error partway through
  // stops it but keeps the names found so far.
  for (fs::directory_iterator it(platform::nativePath(platform::withoutTrailingDelimiter(m_bases)), ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // Entries whose type cannot be read are skipped.
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    // Both sides are folded the same way, so "DRWEB.VDB" matches a listed ".vdb".
    if (listed(m_extensions, lowerCp1251Letters(extensionOf(name)))) names.push_back(std::move(name));
  }
  // The order of a folder listing is the file system's; copy in name order instead.
  std::sort(names.begin(), names.end());
  return names;
}

bool MultiCopy::run() {
  EventLog& log = m_services.log;
  // Result and counts are reset so the same object can run again.
  m_result = true;
  m_counts = {};
  status("Создание резервных копий");
  // An empty list returns false at once, with the counts left at zero.
  if (m_dirs.empty()) {
    log.WriteLog("MCop: Мультикопирование запущено, но не указано ни одного пути.", kind::MultiCopyNoError, 2);
    return false;
  }
  const std::vector<std::string> targets = targetFolders();
  m_counts.targets = targets.size();
  const std::string source = platform::withTrailingDelimiter(m_bases);
  // Each file goes into every target before the next file is taken. A failed copy is counted and
  // the loop goes on.
  for (const std::string& name : matchingFiles()) {
    ++m_counts.files;
    log.WriteLog("MCop: Копируем файл: " + name + ".", kind::MultiCopyNoError, 0);
    for (const std::string& folder : targets) {
      const std::string target = folder + platform::PathDelimiter + name;
      if (m_services.copier.CopyFileAdv(source + name, target, false)) {
        ++m_counts.copied;
        log.WriteLog("MCop: Успешно скопирован в : " + target + ".", kind::MultiCopyNoError, 1);
      } else {
        ++m_counts.failed;
        log.WriteLog("MCop: Ошибка копирования: " + target + ".", kind::Error, 3);
        m_result = false;
      }
    }
  }
  if (m_result) {
    status("Резервные копии созданы");
    // The number logged is the count of target folders, not of files copied.
    log.WriteLog("MCop: Успешно созданы " + std::to_string(targets.size()) + " резервных копий баз.",
                 kind::MultiCopyNoError, 2);
  } else {
    status("Ошибка при создани резервных копий");
    log.WriteLog("MCop: Ошибка при создании резервных копий.", kind::Error, 3);
  }
  return m_result;
}

bool makeBackupCopies(const MultiCopyServices& services, const Settings& settings) {
  // A new MultiCopy is made on each call, so the settings are read afresh every time.
  const bool made = MultiCopy(services, settings).run();
  if (made)
    services.dialogs.InfoBox("Резервные копии успешно созданы.", 0);
  else
    services.dialogs.InfoBox("Ошибка при создании резервных копий!", 255);
  return made;
}

std::vector<std::string> checkMultiCopyPaths(const MultiCopyServices& services, const Settings& settings) {
  const std::vector<std::string>& entries = settings.items("mdirs");
  if (entries.empty()) {
    services.log.WriteLog("Нет путей для проверки. Список пуст.", kind::NoError, 2);
    services.dialogs.InfoBox("Нет путей для проверки.", 254);
    return {};
  }
  const std::string& bases = settings.text("locbase");
  std::vector<std::string> kept;
  for (const std::string& entry : entries) {
    const std::string folder = platform::withoutTrailingDelimiter(entry);
    // Short-circuiting means PrepareFolder is never called for an end marker or a folder inside
    // the bases folder; both fail the check.
    const bool passed = !isEndMarker(entry) && !withinBases(folder, bases) &&
                        services.folders.PrepareFolder(folder);
    // A failing entry is dropped only on an Ok answer; any other answer keeps it. Kept entries are
    // stored with one trailing delimiter.
    if (passed || services.dialogs.AskDlg("Путь " + entry + " не прошел проверку. Удалить его из списка?",
                                          Button::Ok | Button::Cancel) != answer::Ok)
      kept.push_back(platform::withTrailingDelimiter(folder));
  }
  const std::string all = std::to_string(entries.size());
  // The counts are equal only when no entry was dropped, even if some entries failed and were
  // kept.
  if (kept.size() == entries.size()) {
    services.log.WriteLog("Все " + all + " пути в списке успешно прошли проверку и добавлены.", kind::NoError, 2);
    services.dialogs.InfoBox("Проверка завершена без ошибок.", 0);
  } else {
    const std::string text = "Из " + all + " путей в списке успешно прошли проверку и добавлены " +
                             std::to_string(kept.size()) + ".";
    services.log.WriteLog(text, kind::NoError, 2);
    services.dialogs.InfoBox(text, 254);
  }
  return kept;
}

FolderOffer offerBrowsedFolder(const std::string& folder, const std::vector<std::string>& items,
                               const std::string& bases, const FolderPreparer& prepare) {
  using Action = FolderOffer::Action;
  // prepare runs before the duplicate and bases checks, so it is called even for a folder that is
  // then ignored or refused.
  if (!prepare(folder)) return {Action::Refuse, {}, "Нет прав для записи или носитель только для чтения"};
  // Stripping and then adding the delimiter leaves exactly one at the end.
  const std::string entry = platform::withTrailingDelimiter(platform::withoutTrailingDelimiter(folder));
  const std::string folded = lowerCp1251Letters(entry);
  // The duplicate test folds case on both sides. A match returns the default offer, Ignore.
  if (std::any_of(items.begin(), items.end(),
                  [&](const std::string& item) { return lowerCp1251Letters(item) == folded; }))
    return {};
  if (withinBases(folder, bases))
    return {Action::Refuse, {}, "Нельзя указывать в качестве каталога мультикопирования каталог локальных баз."};
  return {Action::Append, entry, {}};
}

FolderOffer offerTypedFolder(const std::string& typed, const std::vector<std::string>& items,
                             const std::string& bases, const FolderPreparer& prepare) {
  using Action = FolderOffer::Action;
  const std::string answer = trimmed(typed);
  const std::string entry = platform::withTrailingDelimiter(answer);
  // Listed already, either as typed or in its listed form with the delimiter.
  if (answer.empty() || listed(items, answer) || listed(items, entry)) return {};
  const std::string folder = platform::withoutTrailingDelimiter(answer);
  // prepare is not called for a folder inside the bases folder. Either failure leads to Confirm,
  // so the user may still add the entry.
  if (!withinBases(folder, bases) && prepare(folder)) return {Action::Append, entry, {}};
  return {Action::Confirm, entry, "Невозможно инициализировать каталог. Все равно добавить в список?"};
}

} // namespace vex
