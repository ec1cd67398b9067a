/*
 * Builds and keeps the extension-to-content-type table that the server answers files with. build
 * layers three sources through set, which overwrites earlier entries: the built-in list, then the
 * pairs read from the system types file, then the fixed ".vdb" entry. load and save move a table
 * through a cache file of "extension=type" lines, and save writes a ".tmp" file that it then
 * renames over the cache. loadOrBuildMimeTable prefers the cache at start-up and otherwise builds
 * a table and saves it. rebuildMimeCache deletes the cache, empties the slot, then builds, saves
 * and publishes a new table; the slot's mutex guards only the pointer, so readers keep whichever
 * table they took.
 */
#include "distribution/mime_table.h"

#include "files/file_info.h"
#include "platform/native_path.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vex {

namespace {

constexpr const char* DrWebExtension = ".vdb";
constexpr const char* DrWebType = "application/drweb";
constexpr const char* UnknownType = "application/octet-stream";

// The types a table holds even where the system lists none: what update catalogs and
// their index pages are made of.
constexpr std::pair<const char*, const char*> BuiltInTypes[] = {
    {".7z", "application/x-7z-compressed"},
    {".arj", "application/x-arj"},
    {".avi", "video/x-msvideo"},
    {".bat", "application/x-msdos-program"},
    {".bin", "application/octet-stream"},
    {".bmp", "image/bmp"},
    {".cab", "application/vnd.ms-cab-compressed"},
    {".css", "text/css"},
    {".csv", "text/csv"},
    {".dat", "application/octet-stream"},
    {".dll", "application/x-msdownload"},
    {".doc", "application/msword"},
    {".exe", "application/x-msdownload"},
    {".gif", "image/gif"},
    {".gz", "application/gzip"},
    {".htm", "text/html"},
    {".html", "text/html"},
    {".ico", "image/x-icon"},
    {".ini", "text/plain"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".js", "application/javascript"},
    {".json", "application/json"},
    {".log", "text/plain"},
    {".lst", "text/plain"},
    {".lzh", "application/x-lzh"},
    {".mp3", "audio/mpeg"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".rar", "application/x-rar-compressed"},
    {".rtf", "application/rtf"},
    {".svg", "image/svg+xml"},
    {".tar", "application/x-tar"},
    {".txt", "text/plain"},
    {".wav", "audio/x-wav"},
    {".xml", "text/xml"},
    {".zip", "application/zip"},
};

// Only ASCII letters are folded. Bytes above 127 pass unchanged, so the result never depends on
// the locale.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), asciiLower);
  return result;
}

// Strings that are equal once lower-cased are then ordered by their raw bytes, so the order stays
// fixed. Example: ".Htm" comes before ".htm" because 'H' < 'h'.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string la = lowerCase(a), lb = lowerCase(b);
  return la != lb ? la < lb : a < b;
}

// "type ext ext…" lines; '#' starts a comment.
void addSystemTypes(MimeTable& table, const std::string& file) {
  // If the file cannot be opened the stream is already failed, the loop never runs, and the table
  // keeps what it held.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // With no '#', find gives npos and substr keeps the whole line. A line with a type but no
    // extensions adds nothing.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string type, extension;
    if (!(words >> type)) continue;
    // Each extension gets its leading dot here. A later line naming the same extension replaces
    // the earlier type.
    while (words >> extension)
      table.set("." + extension, type);
  }
}

void reportUnsaved(const std::string& cacheFile, EventLog& log) {
  log.WriteLog("Невозможно сохранить MIME кэш в файл \"" + cacheFile + "\".", kind::Error, 3);
}

} // namespace

// The order is the rule: system types overwrite built-ins with the same extension, and ".vdb" is
// set last so the system file cannot change it.
MimeTable MimeTable::build(const std::string& systemTypesFile) {
  MimeTable table;
  for (const auto& [extension, type] : BuiltInTypes)
    table.set(extension, type);
  addSystemTypes(table, systemTypesFile);
  table.set(DrWebExtension, DrWebType);
  return table;
}

// Only a file that cannot be opened gives nullopt. A readable file with no valid lines gives an
// empty table.
std::optional<MimeTable> MimeTable::load(const std::string& cacheFile) {
  std::ifstream in(cacheFile, std::ios::binary);
  if (!in) return std::nullopt;
  MimeTable table;
  std::string line;
  while (std::getline(in, line)) {
    // The trailing CR is dropped so a cache with CRLF line ends reads the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    // The npos test comes first, so front() is never called on an empty line. A key must be at
    // least two characters: ".=x" (equals at 1) is skipped, while ".a=x" (equals at 2) is kept.
    if (equals == std::string::npos || equals < 2 || line.front() != '.') continue;
    // The key ends at the first '=', so a type may itself contain '='.
    table.set(std::string_view(line).substr(0, equals), line.substr(equals + 1));
  }
  return table;
}

bool MimeTable::save(const std::string& cacheFile) const {
  // The table is written aside first, so a failed or partial write leaves the old cache as it was.
  const std::string staged = cacheFile + ".tmp";
  {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines())
      out << line << '\n';
    // Flushing before the check makes buffered write errors show in the stream state. The staged
    // file is removed so no partial ".tmp" stays behind.
    out.flush();
    if (!out) {
      std::remove(staged.c_str());
      return false;
    }
  }
  // std::filesystem replaces the old cache on Windows too, where std::rename refuses to.
  std::error_code failure;
  std::filesystem::rename(platform::nativePath(staged), platform::nativePath(cacheFile), failure);
  if (failure) {
    std::remove(staged.c_str());
    return false;
  }
  return true;
}

void MimeTable::set(std::string_view extension, std::string type) {
  // Keys are lower-cased, so ".HTM" and ".htm" are one entry. The type is stored as given.
  m_types[lowerCase(extension)] = std::move(type);
}

std::string MimeTable::typeFor(std::string_view fileName) const {
  // The folder part is cut at either delimiter, so a dot in a folder name is never taken as the
  // extension. Example: "dir.v1/readme" leaves "readme", which has no dot and gets the unknown
  // type.
  const std::size_t lastFolder = fileName.find_last_of("/\\");
  const std::string_view name =
      lastFolder == std::string_view::npos ? fileName : fileName.substr(lastFolder + 1);
  // The last dot chooses: "base.tar.gz" looks up ".gz". A name such as ".htaccess" is looked up
  // whole.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return UnknownType;
  const auto found = m_types.find(lowerCase(name.substr(dot)));
  return found == m_types.end() ? UnknownType : found->second;
}

std::vector<std::string> MimeTable::lines() const {
  std::vector<std::string> result;
  result.reserve(m_types.size());
  for (const auto& [extension, type] : m_types)
    result.push_back(extension + "=" + type);
  // The whole "extension=type" lines are re-sorted, so the file's order follows lessIgnoringCase
  // rather than the map's byte order of keys.
  std::sort(result.begin(), result.end(), lessIgnoringCase);
  return result;
}

std::shared_ptr<const MimeTable> MimeTableSlot::get() const {
  // The lock covers only the pointer copy. The table is const and shared, so a caller keeps using
  // it after a swap.
  std::lock_guard lock(m_mutex);
  return m_table;
}

void MimeTableSlot::set(std::shared_ptr<const MimeTable> table) {
  std::lock_guard lock(m_mutex);
  m_table = std::move(table);
}

std::shared_ptr<const MimeTable> loadOrBuildMimeTable(const std::string& cacheFile, EventLog& log,
                                                      const std::string& systemTypesFile) {
  // A cache that exists but cannot be opened falls through to a fresh build. A readable cache with
  // no valid lines is used as an empty table.
  if (entryExists(cacheFile)) {
    if (std::optional<MimeTable> cached = MimeTable::load(cacheFile))
      return std::make_shared<const MimeTable>(std::move(*cached));
  }
  auto table = std::make_shared<const MimeTable>(MimeTable::build(systemTypesFile));
  // A failed save is only logged; the built table is still returned.
  if (!table->save(cacheFile)) reportUnsaved(cacheFile, log);
  return table;
}

void rebuildMimeCache(const std::string& cacheFile, MimeTableSlot& slot, EventLog& log,
                      const FolderRoutines& folders, const std::string& systemTypesFile) {
  const std::string quoted = "\"" + cacheFile + "\".";
  if (entryExists(cacheFile)) {
    // A failed delete is logged and the rebuild goes on; the later rename replaces the file
    // anyway.
    if (folders.DeleteFileLogged(cacheFile))
      log.WriteLog("Удален файл mime-кэша " + quoted, kind::NoError, 1);
    else
      log.WriteLog("Невозможно удалить файл mime-кэша " + quoted, kind::Error, 3);
  }
  if (slot.get()) {
    log.WriteLog("Сброс MIME кэша", kind::NoError, 2);
    // From here until the new table is set, get returns null.
    slot.set(nullptr);
  }
  log.WriteLog("Создание нового MIME кэша", kind::NoError, 2);
  auto table = std::make_shared<const MimeTable>(MimeTable::build(systemTypesFile));
  log.WriteLog("Кэш создан", kind::NoError, 2);
  const bool saved = table->save(cacheFile);
  // The new table is published even when saving failed, so only a later start-up lacks the cache.
  slot.set(std::move(table));
  if (saved)
    log.WriteLog("Кэш сохранен в файл " + quoted, kind::NoError, 2);
  else
    reportUnsaved(cacheFile, log);
}

} // namespace vex
