/*
 * Builds the list of candidate time servers from the two public list pages. Each page is
 * downloaded to one temporary file and read line by line, and each table row gives a server name
 * through serverNameOfRow. New names are appended in page order, and the file is deleted after
 * reading. answeringTimeServers then keeps the names that pass a test the caller supplies.
 */
#include "timesync/time_server_list.h"

#include "core/text.h"
#include "platform/native_path.h"
#include "translit/text_file.h"
#include "update/download_queue.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace vex {

namespace {

constexpr std::string_view RowStart = "<tr valign=top><td>";
constexpr std::string_view LinkStart = "<a class=";
constexpr std::size_t ShortestName = 5;

} // namespace

std::string serverNameOfRow(std::string_view line) {
  if (!line.starts_with(RowStart)) return {};
  // Drops everything up to and including the '<' of the link, so the next '>' closes the link tag
  // and the name follows it. A row ending "<a class=x href=y>ntp1.example.net</a>" gives
  // "ntp1.example.net". Without a link, the next '>' closes "<tr valign=top>", the text then
  // starts with "<td>", and the name is empty.
  if (const std::size_t link = line.find(LinkStart); link != std::string_view::npos)
    line.remove_prefix(link + 1);
  if (const std::size_t close = line.find('>'); close != std::string_view::npos)
    line.remove_prefix(close + 1);
  const std::size_t next = line.find('<');
  if (next == std::string_view::npos) return {};
  const std::string_view name = trimBlanks(line.substr(0, next));
  // Blanks or control characters inside: a broken row, and no host anyway.
  if (name.find(' ') != std::string_view::npos || hasControlCharacter(name)) return {};
  return std::string(name);
}

int ParseTimeServerPage(const std::string& path, std::vector<std::string>& list,
                        const FolderRoutines& folders) {
  const std::optional<std::string> page = readTextFile(path);
  if (!page) throw std::runtime_error("Невозможно прочитать файл \"" + path + "\".");
  int added = 0;
  for (const std::string& line : splitLines(*page)) {
    const std::string name = serverNameOfRow(line);
    // With ShortestName at 5, names of four characters or fewer are skipped, empty ones included.
    if (name.size() < ShortestName) continue;
    if (listed(list, name)) continue;
    list.push_back(name);
    ++added;
  }
  // Reached only after a successful read; when reading throws, the file stays.
  folders.DeleteFileLogged(path);
  return added;
}

int fetchTimeServerLists(HttpClient& http, const std::string& site, const std::string& tempDir,
                         std::vector<std::string>& list, const FolderRoutines& folders) {
  const std::string path = tempDir + TimeServerPageFile;
  int added = 0;
  for (const char* page : {StratumOnePage, StratumTwoPage}) {
    // Clears a leftover file before each fetch, since both pages use the same path. If GetFile
    // throws, the names from an earlier page stay in list.
    if (std::filesystem::exists(platform::nativePath(path))) folders.DeleteFileLogged(path);
    http.GetFile(site + page, path);
    added += ParseTimeServerPage(path, list, folders);
  }
  return added;
}

std::vector<std::string> answeringTimeServers(const std::vector<std::string>& list,
                                              const std::function<bool(const std::string&)>& answers,
                                              UiPort& ui) {
  std::vector<std::string> kept;
  ui.progressBegin(static_cast<std::int64_t>(list.size()));
  for (std::size_t index = 0; index < list.size(); ++index) {
    // The bar shows how many servers were tested before the current one: 0 while the first is
    // tested.
    ui.progress(static_cast<std::int64_t>(index));
    if (answers(list[index])) kept.push_back(list[index]);
  }
  ui.progressEnd();
  return kept;
}

} // namespace vex
