/*
 * Runs one internet update from the run's own copy of the settings, and turns settings into the
 * HTTP and folder structures other parts use. run() goes in a fixed order: preconditions, reset,
 * optional record count and time sync, HTTP set-up, the queue (from the list or, with `forcezip`,
 * from the page), duplicate removal, download and install, record count, summary, then the endRun
 * chain. m_result starts true and any step may clear it; later steps read it to decide whether
 * they run. m_mirror is chosen while the list is fetched and then decides where files come from,
 * and m_counts collects what the summary compares.
 */
#include "update/internet_update.h"

#include "settings/syntax.h"

#include "core/text.h"

#include "core/secret_mask.h"
#include "platform/paths.h"
#include "settings/ini_file.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"
#include "update/download_queue.h"
#include "files/file_info.h"
#include "files/path_text.h"
#include "update/system_checks.h"
#include "update/url_text.h"

#include <algorithm>
#include <cstdio>

namespace vex {
namespace {

// Formats one double with a printf pattern into a 64-byte buffer; longer output is cut by
// snprintf, so this holds only for short patterns such as "%f", where 1.5 gives "1.500000".
std::string formatted(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

} // namespace

// m_records gets the log and the countVirusRecords hook before the body runs, since members are
// built in declaration order. An empty mirror list from the `dir` text is replaced by that text
// itself, so m_mirrors always holds at least one entry and mirror() can index it.
InternetUpdate::InternetUpdate(UpdateServices services, Settings settings, UpdateHooks hooks)
    : m_services(std::move(services)), m_settings(std::move(settings)), m_hooks(std::move(hooks)),
      m_records(m_services.log, m_hooks.countVirusRecords) {
  m_settings.clearListeners(); // this copy belongs to the run alone
  m_mirrors = updateMirrors(m_settings.text("dir"));
  // A field with no address fails as it always did, naming what it holds.
  if (m_mirrors.empty()) m_mirrors = {m_settings.text("dir")};
}

// The status bar and the notices show addresses too, without their passwords.
void InternetUpdate::status(int panel, const std::string& text) {
  // Credentials are masked in the text as written, before Translit changes it.
  m_services.ui.status(panel, m_services.translit.Translit(maskCredentials(text)));
}

void InternetUpdate::notice(const std::string& text) {
  // Notices, like voice messages, appear only while `coolw` is checked.
  if (m_settings.checked("coolw")) m_services.ui.notify(m_services.translit.Translit(maskCredentials(text)));
}

// Voice messages go with the pop-up notices.
void InternetUpdate::speak(const std::string& text) {
  if (m_settings.checked("coolw") && m_hooks.speak) m_hooks.speak(text);
}

// Runs before startRun, so a failure here leaves m_counts and the stop flag from before. The
// checks go in order (path given, folder present, network) and the first failure logs one level-3
// error. The trailing delimiter is removed so that isFolder tests the folder itself.
bool InternetUpdate::checkPreconditions() {
  EventLog& log = m_services.log;
  const std::string bases = m_settings.text("locbase");
  if (bases.empty()) {
    log.WriteLog("Укажите путь к локальным базам!", kind::Error, 3);
    return false;
  }
  if (!isFolder(platform::withoutTrailingDelimiter(bases))) {
    log.WriteLog("Каталог локальных баз \"" + bases + "\" не существует. Проверьте настройки.", kind::Error, 3);
    return false;
  }
  if (!NetworkAvailable(m_settings.checked("nonet"))) {
    log.WriteLog("Не обнаружено подключение к сети!", kind::Error, 3);
    return false;
  }
  return true;
}

// Clearing the stop flag here keeps a stop request left over from an earlier run from breaking off
// this one.
void InternetUpdate::startRun() {
  m_result = true;
  status(0, "Интернет-обновление");
  status(1, "Начало.");
  m_counts = {};
  m_services.state.clearStop();
  if (m_hooks.runStarted) m_hooks.runStarted();
  if (m_hooks.writeGreeting) m_hooks.writeGreeting();
}

// Always returns false, so callers can write `return earlyEnd()`. After a precondition failure,
// runEnded is called even though runStarted never was.
bool InternetUpdate::earlyEnd() {
  m_result = false;
  if (m_hooks.runEnded) m_hooks.runEnded();
  status(0, "Действие не выполнено: ошибка");
  status(1, "Ошибка при интернет обновлении.");
  notice("Ошибка при интернет обновлении.");
  speak("Внимание! Ошибка.");
  if (m_hooks.disconnectDialUp) m_hooks.disconnectDialUp();
  return false;
}

// BusyFlag holds the busy state until run returns, by any path. A failed time sync clears m_result
// only when `timeerr` is checked, and the run goes on either way.
bool InternetUpdate::run() {
  BusyFlag busy(m_services.state);
  if (!checkPreconditions()) return earlyEnd();
  startRun();
  EventLog& log = m_services.log;
  if (m_settings.checked("zapinet") && m_settings.checked("newbases")) m_records.countBefore();
  if (m_settings.checked("synctime")) {
    log.WriteLog("Синхронизация времени", kind::NoError, 0);
    status(0, "Синхронизация времени");
    status(1, "Ожидание связи");
    if (m_hooks.syncSystemTime && !m_hooks.syncSystemTime(m_settings.checked("safesync")) &&
        m_settings.checked("timeerr"))
      m_result = false;
  }
  log.WriteLog("Обновление HTTP", kind::NoError, 0);
  // The HTTP client is configured before the first fetch; logSetUp derives its own copy of the
  // same settings only for the log.
  m_services.http.ConfigureHttpClient(httpSettingsOf(m_settings));
  logSetUp();
  status(0, "Получение списка обновлений");
  status(1, "Ожидание");
  log.WriteLog("Получение информации о доступных обновлениях", kind::NoError, 2);

  // With `forcezip` the queue comes from the page, and the additional files are not appended.
  DownloadQueue queue;
  if (m_settings.checked("forcezip")) {
    if (!fetchPage(queue)) return earlyEnd();
  } else {
    if (!fetchList(queue)) return earlyEnd();
    log.WriteLog("Получен список файлов:", kind::NoError, 1);
    appendAdditionalFiles(queue);
  }
  dropDuplicateNames(queue);
  logQueue(queue);
  downloadAndInstall(queue);
  countRecordsAfter();
  summary(queue);
  return endRun();
}

// A proxy port that is not a whole number is logged as 80; for example "abc" gives ":80". A proxy
// host made only of blanks counts as no proxy.
void InternetUpdate::logSetUp() {
  EventLog& log = m_services.log;
  const HttpSettings http = httpSettingsOf(m_settings);
  log.WriteLog("Каталог локальных баз: " + m_settings.text("locbase") + ".", kind::NoError, 1);
  log.WriteLog(http.http11 ? "Версия протокола: HTTP 1.1" : "Версия протокола: HTTP 1.0", kind::NoError, 1);
  if (!trimBlanks(http.proxyHost).empty()) {
    long long port = 80;
    if (!IniFile::parseWholeNumber(http.proxyPort, port)) port = 80;
    log.WriteLog("Прокси: " + maskedAddress(http.proxyHost) + ":" + std::to_string(port) + ".", kind::NoError, 0);
  } else {
    log.WriteLog("Прокси: не используется.", kind::NoError, 0);
  }
  log.WriteLog("User-Agent: " + http.userAgent + ".", kind::NoError, 0);
  log.WriteLog("Временный каталог: " + m_services.tempDir + ".", kind::NoError, 0);
}

// Bytes count toward m_counts.bytes only when the fetch succeeds. Any std::exception becomes false
// after being reported together with the client's last exchange, and the body is capped at
// MaxQueueSourceBytes.
bool InternetUpdate::fetchQueueSource(const std::string& url, const std::string& file, bool lastChance) {
  try {
    m_counts.bytes += m_services.http.GetFile(url, file, MaxQueueSourceBytes);
    return true;
  } catch (const std::exception& error) {
    reportFetchFailure(error, url, m_services.http.lastExchange(), lastChance);
    return false;
  }
}

// On the last chance this logs an Error at level 3; otherwise a NoError at level 2, so a mirror
// that fails while another remains is not shown as an error.
void InternetUpdate::reportFetchFailure(const std::exception& error, const std::string& what,
                                        const HttpExchange& exchange, bool lastChance) {
  ReportUpdateError(m_services.log, lastChance ? kind::Error : kind::NoError, lastChance ? 3 : 2, error, what,
                    &exchange);
}

// An unreadable list file parses as empty text. A failed version choice clears m_result but still
// returns true, so the queue is built from choice.lines. The list file is deleted unless `notdel`
// is checked.
bool InternetUpdate::fetchList(DownloadQueue& queue) {
  EventLog& log = m_services.log;
  const std::string listFile = m_services.tempDir + "http_update.tmp";
  if (!fetchListFromAMirror(listFile)) return false;
  log.WriteLog("Получен drweb32.lst.", kind::NoError, 1);
  status(0, "Получен список обновлений");
  status(1, "Обработка");
  log.WriteLog("Ответ: " + m_services.http.lastExchange().statusText + ".", kind::NoError, 0);

  const UpdateList list = UpdateList::parse(readTextFile(listFile).value_or(""));
  std::optional<std::string> overridden;
  if (m_settings.checked("over")) overridden = m_settings.text("_ver");
  const VersionChoice choice = chooseVersion(list, overridden, log);
  if (!m_settings.checked("notdel")) m_services.folders.DeleteFileLogged(listFile);
  m_version = choice.version;
  if (choice.failed) m_result = false;

  QueueBuilder builder(log, m_services.dialogs, m_services.checksum, queueRules(), m_hooks.fileDescription,
                       m_hooks.blacklisted);
  const InstallGuard guard(entryFolders());
  // Only lines read as EntryOutcome::Entry are kept. sumInstalledFiles sees every entry before
  // consider is called for any of them.
  std::vector<UpdateEntry> entries;
  for (const std::string& line : choice.lines) {
    EntryResult read = readEntry(line, guard, log);
    if (read.outcome == EntryOutcome::Entry) entries.push_back(std::move(read.entry));
  }
  builder.sumInstalledFiles(entries);
  for (const UpdateEntry& entry : entries) builder.consider(entry);
  queue = builder.take();
  // The sort ignores letter case, so "a.vdb" comes before "B.vdb" even though 'B' sorts first by
  // byte value.
  std::sort(queue.entries.begin(), queue.entries.end(), [](const std::string& a, const std::string& b) {
    return lowerCp1251Letters(a) < lowerCp1251Letters(b);
  });
  return true;
}

// The loop counter is the member m_mirror, so mirror() and the files fetched later use the mirror
// that answered. With three mirrors, only a failure at index 2 is reported as an error. A stop
// request returns at once, leaving m_mirror on the mirror that failed; when every mirror fails,
// m_mirror goes back to 0.
bool InternetUpdate::fetchListFromAMirror(const std::string& listFile) {
  EventLog& log = m_services.log;
  for (m_mirror = 0; m_mirror < m_mirrors.size(); ++m_mirror) {
    log.WriteLog("Адрес обновления: " + mirror() + ".", kind::NoError, 1);
    const bool lastMirror = m_mirror + 1 == m_mirrors.size();
    if (fetchQueueSource(mirror() + "drweb32.lst", listFile, lastMirror)) return true;
    if (m_services.state.stopRequested) return false;
    if (!lastMirror)
      log.WriteLog("Список обновлений не получен с зеркала " + maskedAddress(mirror()) + ", пробуем следующее.",
                   kind::NoError, 2);
  }
  m_mirror = 0;
  return false;
}

// at() throws on an index out of range; the constructor ensures index 0 exists.
std::string InternetUpdate::mirror() const { return m_mirrors.at(m_mirror); }

// Files named by their full address, fetched on every update; they pass none of the list's
// rules, only a file of the same name already queued keeps one out.
void InternetUpdate::appendAdditionalFiles(DownloadQueue& queue) {
  // Names already queued are gathered first, so an additional file is checked against the list's
  // entries as well as against additional files added before it. An address that names no file is
  // logged as an error, but it does not clear m_result.
  if (!m_settings.checked("downa")) return;
  std::vector<std::string> names;
  for (const std::string& entry : queue.entries) names.push_back(installedName(entry));
  for (const std::string& url : m_settings.items("other")) {
    const std::string name = installedName("+" + url);
    if (name.empty())
      m_services.log.WriteLog("Дополнительный файл '" + url + "' пропущен: адрес не называет файл.", kind::Error, 3);
    else if (listed(names, name))
      m_services.log.WriteLog("Проигнорирован дополнительный файл '" + url +
                                  "', так как в очереди уже содержиться аналогичный.",
                              kind::NoError, 3);
    else {
      // The leading "+" marks an entry as an external address; installedName, dropDuplicateNames
      // and logQueue all test for it.
      queue.entries.push_back("+" + url);
      names.push_back(name);
    }
  }
}

// List entries are returned unchanged. For a "+" entry the name comes from localFileName; when
// that gives "base.zip" and `forcezip` is checked, the result is "base.vdb".
std::string InternetUpdate::installedName(const std::string& entry) const {
  if (!entry.starts_with('+')) return entry;
  const std::string name = localFileName(entry.substr(1));
  return unpacksArchive(name) ? withFileExtension(name, ".vdb") : name;
}

// Only the lower-case ".zip" suffix matches.
bool InternetUpdate::unpacksArchive(const std::string& name) const {
  return m_settings.checked("forcezip") && name.ends_with(".zip");
}

// Two entries installed under one name would share one temporary file and one target, and
// the second would replace what the first installed (and what R-UvarOzev kept of it). The
// first one stays.
void InternetUpdate::dropDuplicateNames(DownloadQueue& queue) {
  std::vector<std::string> names;
  std::vector<std::string> kept;
  for (const std::string& entry : queue.entries) {
    const std::string name = installedName(entry);
    if (listed(names, name)) {
      m_services.log.WriteLog("Файл '" + (entry.starts_with('+') ? entry.substr(1) : entry) +
                                  "' не будет получен: в очереди уже есть файл, устанавливаемый как '" + name + "'.",
                              kind::NoError, 2);
      continue;
    }
    names.push_back(name);
    kept.push_back(entry);
  }
  // Replacing the whole vector at once keeps the queue in its earlier order with later duplicates
  // removed, and the indices logQueue prints follow that order.
  queue.entries = std::move(kept);
}

void InternetUpdate::logQueue(const DownloadQueue& queue) {
  // Numbering starts at 0; external entries are shown without their "+".
  for (std::size_t i = 0; i < queue.entries.size(); ++i) {
    const std::string& entry = queue.entries[i];
    m_services.log.WriteLog(entry.starts_with('+')
                                ? std::to_string(i) + ") Внешний: '" + entry.substr(1) + "'"
                                : std::to_string(i) + ") '" + entry + "'",
                            kind::NoError, 1);
  }
}

// Skipped only when the run failed and nothing was installed. `zapinet` alone counts the records
// after the run; the difference is reported only when `newbases` is checked as well. A decrease
// can call rollbackOffer when `xroll` is checked.
void InternetUpdate::countRecordsAfter() {
  if (!m_result && m_counts.installed == 0) return;
  if (m_hooks.showLastUpdateInfo) m_hooks.showLastUpdateInfo();
  if (m_settings.checked("zapinet")) m_records.countAfter();
  if (!(m_settings.checked("zapinet") && m_settings.checked("newbases"))) return;
  const std::optional<std::int64_t> difference = m_records.difference();
  EventLog& log = m_services.log;
  if (!difference) {
    m_records.logUnknownDifference();
  } else if (*difference == 0) {
    log.WriteLog("Новых записей в вирусных базах нет.", kind::Event, 2);
  } else if (*difference < 0) {
    log.WriteLog("Количество записей в базах уменьшилось на " + std::to_string(-*difference), kind::Event, 2);
    if (m_settings.checked("xroll") && m_hooks.rollbackOffer) m_hooks.rollbackOffer();
  } else {
    log.WriteLog("Новых записей в вирусных базах: " + std::to_string(*difference) + ".", kind::Event, 2);
  }
}

// 1536 bytes are logged as "1536 байт (1.500000 Кб)". The run is complete when the queue size plus
// m_counts.extra equals installed; for example 5 queued plus 1 extra against 6 installed. Any
// other total logs an error and clears m_result.
void InternetUpdate::summary(const DownloadQueue& queue) {
  EventLog& log = m_services.log;
  log.WriteLog("Получено данных: " + std::to_string(m_counts.bytes) + " байт (" +
                   formatted("%f", static_cast<double>(m_counts.bytes) / 1024.0) + " Кб).",
               kind::NoError, 2);
  const int installed = m_counts.installed;
  // Without both counts the notice says nothing of records: a count that was not made is
  // not told as no new records.
  const std::optional<std::int64_t> newRecords = m_records.difference();
  // When records were not counted, the notice leaves records out instead of claiming there are no
  // new ones.
  if (static_cast<int>(queue.entries.size()) + m_counts.extra == installed) {
    if (installed == 0) {
      log.WriteLog("В процессе обновления новых файлов не получено.", kind::NoError, 2);
      status(1, "При обновлении новых файлов не получено.");
      notice("При обновлении новых файлов не получено.");
      speak("Новых файлов не получено.");
    } else {
      log.WriteLog("Все " + std::to_string(installed) + " новых файлов были успешно установлены.", kind::NoError, 2);
      std::string result;
      const std::string received = "Получено " + std::to_string(installed) + " файлов";
      if (!newRecords) {
        result = "Все " + std::to_string(installed) + " файлов успешно установлены.";
        speak(received + ".");
      } else if (*newRecords > 0) {
        result = std::to_string(installed) + " новых файлов (" + std::to_string(*newRecords) + " новых записей)";
        speak(received + ", в базах " + std::to_string(*newRecords) + " новых записей.");
      } else {
        result = std::to_string(installed) + " новых файлов (новых записей нет)";
        speak(received + ", в базах новых записей нет.");
      }
      status(1, result);
      notice(result);
    }
  } else {
    log.WriteLog("Новых файлов на сервере: " + std::to_string(queue.entries.size()) +
                     " Получено с сервера: " + std::to_string(m_counts.received) +
                     " Установлено: " + std::to_string(installed) + ".",
                 kind::Error, 3);
    const std::string result = "Результат " + std::to_string(installed) + " из " + std::to_string(m_counts.received) + ".";
    status(1, result);
    notice(result);
    speak("Внимание! Получены не все файлы.");
    m_result = false;
  }
  if (installed > 0) {
    std::string names;
    // Names are joined with commas and no spaces, in the order of m_installed.
    for (const std::string& name : m_installed) names += (names.empty() ? "" : ",") + name;
    log.WriteLog("Новые файлы: " + names + ".", kind::NoError, 2);
  }
  status(0, "Этап получения файлов завершен.");
}

// buildCatalog and multiCopy each run only while m_result is true, and their result replaces it,
// so a failed catalog also skips the copies and the archive. The archive's own outcome does not
// change m_result. runEnded and the dial-up disconnect are always called.
bool InternetUpdate::endRun() {
  EventLog& log = m_services.log;
  if (m_settings.checked("_http") && m_result && m_hooks.buildCatalog) {
    log.WriteLog("Создаем каталог для локального http обновления.", kind::NoError, 1);
    status(0, "Создание каталога обновления");
    // m_version stays empty on the `forcezip` path, because fetchList never runs there; `_ver` is
    // used instead.
    m_result = m_hooks.buildCatalog(m_version.empty() ? m_settings.text("_ver") : m_version, m_records.after());
  }
  if (m_settings.checked("multii") && m_result && m_hooks.multiCopy) {
    status(0, "Создание резервных копий");
    m_result = m_hooks.multiCopy();
  }
  if (m_settings.checked("dozip") && m_result && m_hooks.makeArchive) {
    status(0, "Создание архивной копии");
    m_hooks.makeArchive();
  }
  status(0, m_result ? "Успешно завершено." : "Завершено с ошибками.");
  if (!m_result) {
    notice("Завершено с ошибками.");
    speak("Внимание! Ошибка.");
  }
  if (m_hooks.runEnded) m_hooks.runEnded();
  if (m_hooks.disconnectDialUp) m_hooks.disconnectDialUp();
  return m_result;
}

// A parallel count that is not a whole number above 0 leaves parallelTransfers as HttpSettings
// sets it. The retry count must be a whole number of at least 0 and is capped at MaxHttpRetries,
// so "25" gives 10.
HttpSettings httpSettingsOf(const Settings& settings) {
  HttpSettings http;
  http.proxyHost = settings.text("proxy");
  http.proxyPort = settings.text("pport");
  http.proxyAuth = settings.checked("pauth");
  http.proxyUser = settings.text("plogin");
  http.proxyPassword = settings.text("ppass");
  http.serverAuth = settings.checked("hauth");
  http.serverUser = settings.text("hlogin");
  http.serverPassword = settings.text("hpass");
  http.userAgent = settings.text("huser");
  http.noCache = settings.checked("nocache");
  http.http11 = settings.checked("newhttp");
  long long parallel = 4;
  if (IniFile::parseWholeNumber(settings.text("httpparallel"), parallel) && parallel > 0)
    http.parallelTransfers = static_cast<std::size_t>(parallel);
  http.caFile = settings.text("httpcafile");
  long long retries = 3;
  if (IniFile::parseWholeNumber(settings.text("httpretries"), retries) && retries >= 0)
    http.retries = static_cast<int>(std::min(retries, MaxHttpRetries));
  return http;
}

// The bases and `avpath` folders get a trailing delimiter, so file names can be appended to them
// directly.
EntryFolders entryFoldersOf(const Settings& settings, const PathVarFolders& variables,
                            std::vector<std::string> ownPaths) {
  return {platform::withTrailingDelimiter(settings.text("locbase")),
          platform::withTrailingDelimiter(settings.text("avpath")), variables, std::move(ownPaths)};
}

EntryFolders InternetUpdate::entryFolders() const {
  return entryFoldersOf(m_settings, m_services.variables, m_services.ownPaths);
}

// The rules are read from the run's own settings copy each time this is called.
QueueRules InternetUpdate::queueRules() const {
  QueueRules rules;
  rules.modules = m_settings.checked("xx");
  rules.allModules = m_settings.checked("xxall");
  rules.descriptions = m_settings.checked("txt");
  rules.checkAll = m_settings.checked("allcheck");
  rules.noCrc = m_settings.checked("useupdcrc");
  rules.risky = m_settings.checked("risky");
  rules.nasty = m_settings.checked("nasty");
  rules.interactive = m_settings.checked("ia");
  rules.basesWithoutAsking = m_settings.checked("bazz");
  rules.moduleExtensions = m_settings.items("advext");
  rules.always = m_settings.items("always");
  rules.blacklist = m_settings.items("blacklist");
  return rules;
}

} // namespace vex
