/*
 * Builds the local HTTP update catalog in one pass per call. CatalogBuild::run first refuses a
 * catalog folder that would endanger the bases or anti-virus folder. It then prepares the target:
 * a staging folder beside the catalog when `dirinit` is checked, otherwise the catalog itself. It
 * copies the chosen files of the bases folder and then of the program folder, collecting
 * update-list entries, HTML table rows and the names already taken. publish reads that shared
 * state to write index.html and the list, and a staged build is then swapped in. The free
 * functions resolve the catalog setting into a folder and judge whether a folder may serve as the
 * catalog.
 */
#include "distribution/local_catalog.h"

#include "core/build_info.h"
#include "core/calendar_time.h"
#include "distribution/catalog_request.h"
#include "distribution/pe_version.h"
#include "distribution/type_descriptions.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "platform/staged_file.h"
#include "platform/system_info.h"
#include "settings/comma_text.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"
#include "files/file_info.h"
#include "update/url_text.h"
#include "update/update_list.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace vex {
namespace {

constexpr const char* PageName = "index.html";
constexpr const char* ListName = "drweb32.lst";

// strftime returns 0 when the text does not fit the 64-byte buffer, so an overlong format yields
// an empty string rather than a cut one.
std::string localTimeText(std::time_t when, const char* format) {
  const std::tm local = localCalendar(when);
  char buffer[64];
  return std::string(buffer, std::strftime(buffer, sizeof buffer, format, &local));
}

// Always eight upper-case hex digits, zero-padded: 0x1A2B becomes "00001A2B"; nine bytes hold them
// and the terminator.
std::string crcText(std::uint32_t crc) {
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%08X", crc);
  return buffer;
}

// Includes the dot and starts at the last one: "a.b.zip" gives ".zip", and a name without a dot
// gives an empty string.
std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Both sides are lowered the same way, so "DRWEB.VDB" matches "drweb.vdb"; an empty list never
// matches.
bool listedNoCase(const std::vector<std::string>& items, const std::string& value) {
  const std::string key = lowerCp1251Letters(value);
  return std::any_of(items.begin(), items.end(),
                     [&](const std::string& item) { return lowerCp1251Letters(item) == key; });
}

// Absolute and lexically normal, without a trailing delimiter.
fs::path normalFolder(const std::string& folder) {
  // Failures of fs::absolute land in ec and are not reported to the caller.
  std::error_code ec;
  fs::path path = fs::absolute(platform::nativePath(folder), ec).lexically_normal();
  // "/srv/http/" normalizes to a path with an empty filename and becomes "/srv/http"; a bare root
  // has no relative path and stays as it is.
  if (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  return path;
}

// Compares whole path elements, so "/srv/bases/http" lies within "/srv/bases" but "/srv/basesX"
// does not; equal paths count as within.
bool isWithin(const fs::path& inner, const fs::path& outer) {
  const auto [end, _] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return end == outer.end();
}

class CatalogBuild {
public:
  CatalogBuild(const CatalogServices& services, const Settings& settings,
               const std::string& version, std::int64_t records)
      : m_services(services), m_settings(settings), m_version(version), m_records(records),
        m_catalog(platform::withoutTrailingDelimiter(services.catalogDir)),
        m_staged(settings.checked("dirinit")), m_target(m_catalog) {
  }

  bool run();

private:
  void log(const std::string& text, LogKind kind, LogLevel level) const {
    m_services.log.WriteLog(text, kind, level);
  }
  bool finish(bool ok) const;
  bool prepareFolder();
  void takeFolder(const std::string& folder, bool bases);
  bool takes(const std::string& name, bool bases) const;
  bool takeFile(const std::string& folder, const std::string& name, bool bases);
  std::string description(const std::string& source, const std::string& name) const;
  std::string pageText() const;
  bool publish();
  bool swapIn() const;

  const CatalogServices& m_services;
  const Settings& m_settings;
  const std::string m_version;
  const std::int64_t m_records;
  const std::string m_catalog; // as the log shows it: no trailing delimiter
  const bool m_staged;         // `dirinit`: built beside the catalog, then swapped in
  std::string m_target;        // where this build writes
  // Cleared by any failed copy; publish still runs afterwards, but the build then reports failure.
  bool m_result = true;
  std::vector<ListedFile> m_listed;
  std::vector<std::string> m_rows;
  // Names taken from the bases folder, compared with exact case, so the program folder cannot add
  // a second file under the same name.
  std::set<std::string> m_fromBases;
  // Counts bases rows only; it numbers them from 0 and ends as the total the page reports.
  int m_rowIndex = 0;
};

// Safety: never build where `dirinit` could wipe a source, never list a name that breaks
// the list, and write the list last so it names only files already in place.
bool CatalogBuild::run() {
  const std::string& bases = m_settings.text("locbase");
  const std::string& program = m_settings.text("avpath");
  if (catalogFolderEndangers(m_catalog, bases, program)) {
    log("LocB: Каталог " + m_catalog + " не может совпадать с каталогом баз или антивируса, " +
            "содержать их или лежать в каталоге баз.",
        kind::Error, 3);
    return finish(false);
  }
  if (!prepareFolder()) return finish(false);
  // Bases go first so m_fromBases is filled before the program folder is read.
  takeFolder(bases, true);
  // A program folder that normalizes to the bases folder is not read a second time.
  if (!program.empty() && (bases.empty() || normalFolder(program) != normalFolder(bases)))
    takeFolder(program, false);
  return finish(publish());
}

bool CatalogBuild::finish(bool ok) const {
  if (ok)
    log("LocB: Успешно создан каталог http-обновления.", kind::CatalogNoError, 2);
  else
    log("LocB: Ошибка при создании каталога http-обновления.", kind::Error, 3);
  return ok;
}

// With `dirinit` the catalog is built in a folder of our own beside it, under a name nobody
// else uses, so no folder of the user's is ever touched.
bool CatalogBuild::prepareFolder() {
  if (m_staged) {
    // Only what builds that were cut short left under our own names.
    for (const std::string& leftover : platform::removeLeftoverStagingFolders(m_catalog))
      log("LocB: Удален брошенный временный каталог " + leftover + ".", kind::CatalogNoError, 1);
    const auto staging = platform::createStagingFolder(m_catalog, "new", true);
    if (!staging) {
      log("LocB: Невозможно инициализировать каталог " + m_catalog + ".", kind::Error, 3);
      return false;
    }
    m_target = *staging;
  }
  if (m_services.folders.PrepareFolder(m_target)) {
    log("LocB: Успешно инициализирован каталог " + m_catalog + ".", kind::CatalogNoError, 1);
    return true;
  }
  log("LocB: Невозможно инициализировать каталог " + m_catalog + ".", kind::Error, 3);
  // Only the staging folder is removed on failure; without `dirinit` nothing of the user's is
  // deleted here.
  if (m_staged && entryExists(m_target)) m_services.folders.TarnKillDir(m_target);
  return false;
}

void CatalogBuild::takeFolder(const std::string& folder, bool bases) {
  if (folder.empty()) return;
  // A failed copy returns from this loop only, so the other folder is still processed.
  const std::string prefix = platform::withTrailingDelimiter(folder);
  for (const std::string& name : fileNamesIn(prefix))
    if (takes(name, bases) && !takeFile(prefix, name, bases))
      return; // a failed copy ends the folder
}

bool CatalogBuild::takes(const std::string& name, bool bases) const {
  // A file qualifies when it is not in `ignor`, its extension is in `hidx` (both without regard to
  // case), and, for the program folder, the bases did not already supply it.
  return !listedNoCase(m_settings.items("ignor"), name) &&
         listedNoCase(m_settings.items("hidx"), extensionOf(name)) &&
         (bases || !m_fromBases.contains(name));
}

bool CatalogBuild::takeFile(const std::string& folder, const std::string& name, bool bases) {
  // The list is comma- and line-based, so such a name is skipped; true lets the folder go on.
  if (name.find_first_of(",\r\n") != std::string::npos) {
    std::string shown = name;
    // Line breaks become blanks so the log entry stays a single line.
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    log("LocB: Файл не включен в каталог: запятая или перевод строки в имени " + shown + ".",
        kind::Error, 3);
    return true;
  }
  // Clients put the list's names into their requests as they are (the Windows program does):
  // a blank, "#", "%" or "?" there would break the address.
  if (!fitsUrlPath(name)) {
    log("LocB: Файл не включен в каталог: имя " + name + " недопустимо в адресе URL.", kind::Error, 3);
    return true;
  }
  const std::string source = folder + name;
  const bool withCrc = m_settings.checked("usecrc");
  // The list's checksum comes from the source before copying, and is 0 when `usecrc` is off.
  std::uint32_t crc = withCrc ? m_services.checksum.LogFileCRC32(source) : 0;

  m_services.ui.status(1, m_services.translit.Translit("Копируем файл: " + name));
  log("LocB: Копируем файл: " + name + ".", kind::CatalogNoError, 0);
  const std::string target = m_target + platform::PathDelimiter + name;
  if (!m_services.copier.CopyFileAdv(source, target, false)) {
    log("LocB: Ошибка копирования: " + name + ".", kind::Error, 3);
    m_result = false;
    return false;
  }
  // Only a file copied successfully is listed, keeping the list true to the folder's content.
  m_listed.push_back({name, crc});

  // Size and date come from the source, else from the copy; when neither can be read the row shows
  // size 0 and the date of time 0.
  std::optional<FileStamp> stamp = fileStamp(source);
  if (!stamp) stamp = fileStamp(target);
  const std::string size = std::to_string(stamp ? stamp->size : 0);
  const std::string date = localTimeText(stamp ? stamp->modified : 0, "%d.%m.%Y");
  const std::string shownName = escapeHtml(name);
  if (bases) {
    // The page shows real checksums even when the list carries none.
    if (!withCrc) crc = m_services.checksum.FileCRC32(source);
    const std::string mime = m_services.mimeTypeOf ? m_services.mimeTypeOf(name) : std::string();
    // Without a MIME lookup or result, the extension, e.g. ".vdb", fills the type column.
    const std::string type = mime.empty() ? extensionOf(name) : mime;
    m_rows.push_back("<tr><td>" + std::to_string(m_rowIndex) + "</td><td><a href=\"/" +
                     encodedPathSegment(name) + "\">" + shownName + "</a><br></td><td>" + size +
                     "</td><td>" + date + "</td><td>" + escapeHtml(type) + "</td><td>" +
                     crcText(crc) + "</td><td>" + escapeHtml(description(source, name)) +
                     "</td></tr>");
  } else {
    // Program-folder rows carry only name, size and date, and take no index.
    m_rows.push_back("<tr><td><a href=\"\\" + encodedPathSegment(name) + "\">" + shownName +
                     "</a><br></td><td>" + size + "</td><td>" + date + "</td></tr>");
  }
  log("LocB: Успешно скопирована: " + name + ".", kind::CatalogNoError, 1);
  if (bases) {
    m_fromBases.insert(name);
    // Incremented after the row is built, so the first bases row shows index 0.
    ++m_rowIndex;
  }
  return true;
}

std::string CatalogBuild::description(const std::string& source, const std::string& name) const {
  // "(n/a)" stands in when `getdesc` is off or no description is found.
  if (!m_settings.checked("getdesc")) return "(n/a)";
  const std::string extension = lowerCp1251Letters(extensionOf(name));
  std::string text;
  // Version resources are read only for .exe and .dll; other extensions, or an empty result, fall
  // back to the system's description of the type.
  if (extension == ".exe" || extension == ".dll") text = GetFileDescription(source);
  if (text.empty()) text = TypeDescriptions::system().describe(extension);
  return text.empty() ? "(n/a)" : text;
}

std::string CatalogBuild::pageText() const {
  const std::string generatedBy = platform::computerName() + "/" + platform::userName();
  std::vector<std::string> lines{
      "<html>",
      "<head>",
      // Descriptions may be Cyrillic; without this a browser guesses the encoding.
      "<meta charset=\"utf-8\">",
      "<title>Vexbase 6.0 DrWeb Update Server</title>",
      "</head>",
      "<body>",
      "Current Vexbase version: " + std::string(build::BuildStamp) + "<br>",
      "Current bases version: " + escapeHtml(m_version) + "<br>",
      "This page was generated by " + escapeHtml(generatedBy) + " at " +
          localTimeText(std::time(nullptr), "%H:%M:%S, %d.%m.%Y <br><br>"),
      "<table border=\"1\">",
      "<tr bgcolor=\"lightblue\">",
  };
  for (const char* heading : {"Index", "File name", "Size", "Date", "File type or MIME",
                              "File CRC32", "File description"})
    lines.push_back("<th>" + std::string(heading) + "</th>");
  lines.push_back("</tr>");
  lines.insert(lines.end(), m_rows.begin(), m_rows.end());
  lines.push_back("</table><br><br>");
  lines.push_back("Files of this types prepared: " +
                  escapeHtml(toCommaText(m_settings.items("hidx"))) + "<br>");
  lines.push_back("At present " + std::to_string(m_rowIndex) +
                  " files was indexed in update list<br>");
  // -1 means the record count is unknown, and the line is left out.
  if (m_records != -1)
    lines.push_back("Virus records in antivirus base: " + std::to_string(m_records) + "<br>");
  lines.push_back("DrWeb update list-file is located <a href=\"/drweb32.lst\">here.</a><br><br>");
  lines.push_back("Vexbase by Tarn, <a href=\"" + std::string(build::HomePage) + "\">" +
                  build::HomePage + "</a><br>");
  lines.push_back("</body>");
  lines.push_back("</html>");
  std::string text;
  // Every line, the last included, ends in CRLF.
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

bool CatalogBuild::publish() {
  const std::string page = m_target + platform::PathDelimiter + PageName;
  // The page is written first and the list after it, both even when the page fails, so the list is
  // the last file to appear.
  const bool pageWritten = writeTextFile(page, pageText());
  if (!pageWritten) log("LocB: Невозможно записать файл " + page + ".", kind::Error, 3);
  const bool listWritten =
      writeUpdateList(m_target, m_version, m_listed, m_settings.checked("usecrc"));
  if (!listWritten)
    log("LocB: Невозможно записать файл " + m_target + platform::PathDelimiter + ListName + ".",
        kind::Error, 3);

  bool swapped = true;
  // A staged build is swapped in only with its list written; a page failure still swaps but makes
  // the result false.
  if (m_staged && listWritten) {
    swapped = swapIn();
  } else if (m_staged) {
    // A catalog without a list serves nobody: the old one stays.
    m_services.folders.TarnKillDir(m_target);
  }
  return m_result && pageWritten && listWritten && swapped;
}

// Clients go without a catalog only for the moment between two renames.
bool CatalogBuild::swapIn() const {
  // replaceFolder puts the staging folder in the catalog's place; on failure the old catalog is
  // what remains to clients.
  if (m_services.folders.replaceFolder(m_target, m_catalog)) return true;
  log("LocB: Невозможно заменить каталог " + m_catalog + " новым.", kind::Error, 3);
  return false;
}

} // namespace

std::string resolveCatalogDir(const std::string& ldirpath, const PathVarFolders& variables) {
  // An empty setting becomes a lone delimiter; backslashes are turned into the platform delimiter
  // before variables are expanded.
  std::string text = ldirpath.empty() ? std::string(1, platform::PathDelimiter) : ldirpath;
  std::replace(text.begin(), text.end(), '\\', platform::PathDelimiter);
  std::string folder = platform::withTrailingDelimiter(
      ExpandPathVars(platform::withTrailingDelimiter(text), variables));
  // "%vexbasepath%\http\" from Windows: the variable brings a delimiter of its own.
  const auto doubled = [](char a, char b) { return a == platform::PathDelimiter && b == a; };
  // Collapses every run of delimiters, a leading one included: with %vexbasepath% as "/opt/vex/",
  // "%vexbasepath%\http\" gives "/opt/vex//http/" and then "/opt/vex/http/".
  folder.erase(std::unique(folder.begin(), folder.end(), doubled), folder.end());
  return folder;
}

bool catalogFolderEndangers(const std::string& catalog, const std::string& bases,
                            const std::string& program) {
  // An empty path or a root is refused outright, since a staged build or preparation there would
  // reach far beyond a catalog.
  if (platform::withoutTrailingDelimiter(catalog).empty()) return true;
  const fs::path folder = normalFolder(catalog);
  if (folder == folder.root_path()) return true;
  // Inside the bases folder its copies would be taken for bases; inside the anti-virus folder
  // it harms nothing, as only the folder's own files are read.
  if (!bases.empty() && (isWithin(normalFolder(bases), folder) || isWithin(folder, normalFolder(bases))))
    return true;
  // True when the catalog equals the program folder or contains it; a catalog inside the program
  // folder passes.
  return !program.empty() && isWithin(normalFolder(program), folder);
}

bool acceptCatalogFolder(const std::string& folder, const Settings& settings,
                         const FolderRoutines& folders, const Dialogs& dialogs) {
  // Judged before PrepareFolder, so a refused folder is not created first.
  if (catalogFolderEndangers(folder, settings.text("locbase"), settings.text("avpath"))) {
    dialogs.InfoBox(
        "Каталог обновления не может совпадать с каталогом антивирусных баз или антивируса, "
        "содержать их или лежать в каталоге баз.",
        255);
    return false;
  }
  // PrepareFolder creates the folder when needed, so a false result is shown as missing write
  // access.
  if (!folders.PrepareFolder(folder)) {
    dialogs.InfoBox("Нет прав для записи или носитель только для чтения", 255);
    return false;
  }
  return true;
}

bool BuildLocalCatalog(const CatalogServices& services, const Settings& settings,
                       const std::string& version, std::int64_t records) {
  // A fresh CatalogBuild per call, so no rows, names or failure carry over from an earlier build.
  return CatalogBuild(services, settings, version, records).run();
}

} // namespace vex
