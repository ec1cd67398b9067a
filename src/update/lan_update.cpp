#include "update/lan_update.h"

#include "platform/native_path.h"
#include "platform/paths.h"
#include "translit/cp1251.h"
#include "update/download_queue.h"
#include "files/file_info.h"
#include "update/pending_replacements.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace vex {
namespace {

bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// What Windows' FileExists answers: any entry but a folder.
bool fileExists(const std::string& path) { return entryExists(path) && !isFolder(path); }

// The bases folder's own spelling of each name: a share that writes "DRWTODAY.VDB" updates
// the installed "drwtoday.vdb" instead of setting a twin beside it.
class InstalledNames {
public:
  explicit InstalledNames(const std::string& folder) {
    for (std::string& name : fileNamesIn(folder)) m_names.emplace(lowerCp1251Letters(name), std::move(name));
  }
  std::string spellingOf(const std::string& name) const {
    const auto found = m_names.find(lowerCp1251Letters(name));
    return found == m_names.end() ? name : found->second;
  }

private:
  std::map<std::string, std::string> m_names;
};

} // namespace

bool NetExtAllowed(const Settings& settings, std::string_view name) {
  if (!settings.checked("advnet")) return true;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  return listed(settings.items("netext"), std::string(name.substr(dot)));
}

NetUpdate::NetUpdate(LanUpdateServices services, Settings settings, LanUpdateHooks hooks)
    : m_services(services), m_settings(std::move(settings)), m_hooks(std::move(hooks)),
      m_records(m_services.log, m_hooks.countVirusRecords) {
  m_settings.clearListeners(); // this copy belongs to the run alone
}

void NetUpdate::status(int panel, const std::string& text) {
  m_services.ui.status(panel, m_services.translit.Translit(text));
}

bool NetUpdate::run() {
  BusyFlag busy(m_services.state);
  // The window gets its controls back however the run ends, a FileError included.
  struct RunEnd {
    const std::function<void()>& ended;
    ~RunEnd() {
      if (ended) ended();
    }
  } end{m_hooks.runEnded};
  if (m_hooks.runStarted) m_hooks.runStarted();
  return copyBases();
}

bool NetUpdate::failed(const std::string& reason) {
  m_services.log.WriteLog(reason, kind::Error, 3);
  status(0, "Действие не выполнено: ошибка");
  status(1, "Ошибка при сетевом обновлении.");
  return false;
}

// The run works on a thread of its own, so there are no window messages to let through
// before the copies or after a status text: the window stays responsive all along.
bool NetUpdate::copyBases() {
  EventLog& log = m_services.log;
  if (m_hooks.writeGreeting) m_hooks.writeGreeting();
  status(0, "Инициализация сетевого обновления");
  std::string server = m_settings.text("netbase");
  std::string local = m_settings.text("locbase");
  log.WriteLog("Адрес обновления: " + server + ".", kind::NoError, 1);
  log.WriteLog("Каталог локальных баз: " + local + ".", kind::NoError, 1);
  if (blank(server) || blank(local)) return failed("Укажите пути для обновления!");
  if (sameFolder(server, local)) return failed("Пути обновления указаны неправильно!");
  if (const std::string bases = platform::withoutTrailingDelimiter(local); !isFolder(bases))
    return failed("Каталог локальных баз \"" + bases + "\" не существует. Проверьте настройки.");

  status(0, "");
  status(1, "");
  m_counts = {};
  server = platform::withTrailingDelimiter(server);
  local = platform::withTrailingDelimiter(local);
  log.WriteLog("Используем сервер: " + server + ".", kind::NoError, 1);
  if (!isFolder(server)) return failed("Ошибка подключения (каталог не существует): " + server + ".");
  log.WriteLog("Подключен: " + server + ".", kind::NoError, 0);

  if (m_settings.checked("zapnet") && m_settings.checked("newbases")) m_records.countBefore();
  const InstalledNames installed(local);
  for (const std::string& name : serverFiles(server)) {
    // The program is told to end: the files not yet copied wait for the next run.
    if (m_services.state.terminationRequested) {
      log.WriteLog("Остановка", kind::Error, 3);
      ++m_counts.errors;
      break;
    }
    if (NetExtAllowed(m_settings, name)) copyFile(name, server, local + installed.spellingOf(name));
  }

  log.WriteLog("Новых файлов: " + std::to_string(m_counts.newFiles) + ".", kind::NoError, 2);
  log.WriteLog("Всего файлов: " + std::to_string(m_counts.total) + ".", kind::NoError, 0);
  status(1, "Всего: " + std::to_string(m_counts.total) + " Новых: " + std::to_string(m_counts.newFiles) +
                " Пропущено: " + std::to_string(m_counts.skipped) + ".");

  bool ok = true;
  if (m_counts.total == 0) {
    log.WriteLog("Обновления не найдены!", kind::Error, 3);
    ok = false;
  }
  // The copies are made even after a failed run: they hold whatever the bases are now.
  if (m_settings.checked("multin") && m_hooks.multiCopy && !m_hooks.multiCopy()) ok = false;
  if (m_counts.errors > 0) ok = false;
  return ok && afterSuccess();
}

// The files of the server folder, links to files included, in name order so that runs
// read alike. The plain mode takes what the "*.vdb" mask takes (letter case ignored, as on
// Windows), the extended mode everything.
std::vector<std::string> NetUpdate::serverFiles(const std::string& server) const {
  const bool everything = m_settings.checked("advnet");
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(platform::nativePath(server), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (everything || lowerCp1251Letters(name).ends_with(".vdb")) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string lowerA = lowerCp1251Letters(a), lowerB = lowerCp1251Letters(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
  });
  return names;
}

// Presence alone decides: an installed file is left alone unless `always` names it, and then
// CopyFileAdv may find it identical and copy nothing, yet it counts as new.
void NetUpdate::copyFile(const std::string& name, const std::string& server, const std::string& target) {
  EventLog& log = m_services.log;
  ++m_counts.total;
  log.WriteLog("Найден: " + name + ".", kind::NoError, 0);
  const std::string source = server + name;
  if (fileExists(target) && !listed(m_settings.items("always"), name)) {
    log.WriteLog("Файл уже установлен: " + name + ".", kind::Event, 0);
    ++m_counts.skipped;
    return;
  }
  if (m_services.copier.CopyFileAdv(source, target, false)) {
    PendingReplacements(m_services.pendingListPath).cancel(target, log);
    log.WriteLog("Скопирован: " + name + ".", kind::NoError, 2);
    ++m_counts.newFiles;
  } else {
    log.WriteLog("Сбой копирования: " + source + " в " + target + ".", kind::Error, 3);
    ++m_counts.errors;
  }
  status(0, "Скопировано: " + std::to_string(m_counts.newFiles) + " Ошибок: " + std::to_string(m_counts.errors) + ".");
}

bool NetUpdate::afterSuccess() {
  EventLog& log = m_services.log;
  if (m_hooks.showLastUpdateInfo) m_hooks.showLastUpdateInfo();
  const bool counting = m_settings.checked("zapnet");
  if (counting) m_records.countAfter();
  if (counting && m_settings.checked("newbases")) {
    // A decrease is reported with its minus sign; the LAN update offers no restore.
    const std::optional<std::int64_t> difference = m_records.difference();
    if (!difference)
      m_records.logUnknownDifference();
    else
      log.WriteLog(*difference == 0 ? std::string("Новых записей в вирусных базах нет.")
                                    : "Новых записей в вирусных базах: " + std::to_string(*difference) + ".",
                   kind::Event, 2);
  }
  if (!(m_settings.checked("_http") && m_settings.checked("ifnet") && m_hooks.buildCatalog)) return true;
  log.WriteLog("Создаем каталог для локального http обновления.", kind::NoError, 1);
  status(0, "Создание каталога обновления");
  // A catalog that cannot be built fails the run although the bases are up to date.
  return m_hooks.buildCatalog(m_settings.text("_ver"), m_records.after());
}

} // namespace vex
