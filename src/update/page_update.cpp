// The page-parsing mode of an internet update: the queue comes from the links of a web page,
// and the zip archives among the received files are unpacked before installation.
#include "update/internet_update.h"

#include "translit/cp1251.h"
#include "translit/text_file.h"
#include "platform/paths.h"
#include "files/file_info.h"
#include "update/page_links.h"
#include "files/path_text.h"
#include "update/url_text.h"
#include "update/zip_reader.h"

#include <algorithm>

namespace vex {

bool InternetUpdate::fetchPage(DownloadQueue& queue) {
  EventLog& log = m_services.log;
  const std::string pageFile = m_services.tempDir + "zip_update.tmp";
  const std::string url = m_settings.text("intpage");
  if (entryExists(pageFile)) m_services.folders.DeleteFileLogged(pageFile);
  if (!fetchQueueSource(url, pageFile)) return false;
  log.WriteLog("Получена страница обновления", kind::NoError, 1);
  status(0, "Получен список обновлений");
  status(1, "Обработка");

  const std::string linkTemplate = m_settings.text("intshab");
  const std::vector<std::string> links =
      pageLinks(readTextFile(pageFile).value_or(""), m_settings.text("intkav"), linkTemplate);
  if (!m_settings.checked("notdel")) m_services.folders.DeleteFileLogged(pageFile);
  // A page without a single such link has changed, or is not the page: the user must hear
  // of it, not read that nothing was new.
  if (links.empty()) {
    log.WriteLog("На странице '" + url + "' нет ни одной ссылки по шаблону '" + linkTemplate +
                     "'. Проверьте адрес страницы и шаблон ссылок.",
                 kind::Error, 3);
    return false;
  }

  const std::string bases = platform::withTrailingDelimiter(m_settings.text("locbase"));
  PageNameRules rules;
  rules.installed = [&bases](const std::string& name) { return entryExists(bases + name); };
  rules.always = m_settings.items("always");
  rules.risky = m_settings.checked("risky");
  rules.nasty = m_settings.checked("nasty");
  for (const std::string& link : links) {
    // Links are fetched from where they lead, relative ones included.
    const std::optional<std::string> address = link.empty() ? std::nullopt : resolveLink(url, link);
    const std::string name = address ? localFileName(*address) : std::string();
    if (name.empty()) {
      if (!link.empty()) log.WriteLog("Ссылка '" + link + "' пропущена: она не называет файл.", kind::NoError, 1);
      continue;
    }
    if (wantedPageName(name, rules)) queue.entries.push_back("+" + *address);
  }
  std::sort(queue.entries.begin(), queue.entries.end(), [](const std::string& a, const std::string& b) {
    return lowerCp1251Letters(a) < lowerCp1251Letters(b);
  });
  return true;
}

// taken: the names the received files are installed under; a description file of the
// archive that has one of them is left in the archive.
bool InternetUpdate::unpackArchive(const std::string& archive, const std::vector<std::string>& taken,
                                   std::vector<std::string>& prepared) {
  EventLog& log = m_services.log;
  const std::string folder = downloadFolder();
  const std::string base = withFileExtension(archive, ".vdb");
  const std::string description = withFileExtension(archive, ".txt");
  if (entryExists(folder + base)) m_services.folders.DeleteFileLogged(folder + base);
  bool unpacked = false;
  bool withDescription = false;
  {
    ZipReader reader(folder + archive);
    unpacked = reader.isOpen() && reader.extract(base, folder + base);
    if (!unpacked) {
      log.WriteLog("Невозможно распаковать архив '" + archive + "': " + reader.error() + ".", kind::Error, 3);
    } else if (m_settings.checked("txt") && !listed(taken, description) && reader.hasMember(description)) {
      withDescription = reader.extract(description, folder + description);
      if (!withDescription) {
        log.WriteLog("Невозможно распаковать файл '" + description + "' из архива '" + archive + "': " +
                         reader.error() + ".",
                     kind::Error, 3);
        m_result = false;
      }
    }
  }
  m_services.folders.DeleteFileLogged(folder + archive);
  if (!unpacked) return false;
  prepared.push_back(base);
  if (withDescription) {
    prepared.push_back(description);
    ++m_counts.extra;
  }
  return true;
}

} // namespace vex
