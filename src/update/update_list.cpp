#include "update/update_list.h"

#include "core/text.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"
#include "update/url_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace vex {
namespace {

constexpr std::string_view OpeningSection = "DrWebUpdateList";
constexpr std::string_view ClosingSection = "DrWebUpdateListEnd";
constexpr std::string_view ListFileName = "drweb32.lst";
// The servers' own reader never looked further into an entry than this.
constexpr std::size_t MaxEntryChars = 255;
constexpr std::string_view Win9xMarker = "<w95>";
constexpr std::string_view NtMarker = "<wnt>";

bool sameName(std::string_view a, std::string_view b) {
  return lowerCp1251Letters(a) == lowerCp1251Letters(b);
}

// "key = value" comes back from the profile functions as "key=value".
std::string joinedAtEquals(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::string(line);
  return std::string(trimBlanks(line.substr(0, eq))) + '=' + std::string(trimBlanks(line.substr(eq + 1)));
}

// The largest name made of digits alone, as the text of its number; "-1" when no name is a
// number. Compared as text, so no section name can overflow a number type.
std::string latestVersion(const std::vector<std::string>& names) {
  std::string best;
  for (const std::string& name : names) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const auto first = name.find_first_not_of('0');
    const std::string number = first == std::string::npos ? "0" : name.substr(first);
    if (best.empty() || number.size() > best.size() || (number.size() == best.size() && number > best))
      best = number;
  }
  return best.empty() ? "-1" : best;
}

// The first count characters of a UTF-8 text; a character is never cut in two.
std::string_view firstChars(std::string_view utf8, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count && pos < utf8.size(); ++i) nextChar(utf8, pos);
  return utf8.substr(0, pos);
}

// The target of an entry: the text before the first comma, trimmed.
std::string_view targetOf(std::string_view entry) { return trimBlanks(entry.substr(0, entry.find(','))); }

bool hasParentElement(std::string_view target) {
  std::size_t start = 0;
  for (;;) {
    const auto end = target.find_first_of("/\\", start);
    if (target.substr(start, end - start) == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

std::string withPlatformDelimiters(std::string path) {
  std::replace(path.begin(), path.end(), '\\', platform::PathDelimiter);
  return path;
}

std::filesystem::path realFolder(const std::string& folder) {
  const std::filesystem::path normal =
      platform::nativePath(platform::withoutTrailingDelimiter(folder)).lexically_normal();
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::weakly_canonical(normal, ec);
  return ec ? normal : real;
}

bool within(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::string prefix = platform::withTrailingDelimiter(folder.string());
  return path.string().size() > prefix.size() && path.string().starts_with(prefix);
}

// Hex digits of up to 64 bits, of which the CRC-32 is the low half; nothing when the text is
// anything else.
std::optional<std::uint32_t> parseCrc(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
  if (error != std::errc() || stop != end) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string crcText(std::uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
  return text;
}

} // namespace

UpdateList UpdateList::parse(std::string_view text) {
  UpdateList list;
  for (const std::string& raw : splitLines(text)) {
    const std::string_view line = trimBlanks(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      list.m_names.emplace_back(trimBlanks(line.substr(1, line.size() - 2)));
      list.m_lines.emplace_back();
    } else if (!list.m_lines.empty()) {
      list.m_lines.back().push_back(joinedAtEquals(line));
    }
  }
  return list;
}

std::vector<std::string> UpdateList::lines(std::string_view section) const {
  for (std::size_t i = 0; i < m_names.size(); ++i)
    if (sameName(m_names[i], section)) return m_lines[i];
  return {};
}

VersionChoice chooseVersion(const UpdateList& list, const std::optional<std::string>& overrideVersion,
                            EventLog& log) {
  VersionChoice choice;
  std::vector<std::string> names = list.sectionNames();
  for (const std::string_view marker : {OpeningSection, ClosingSection}) {
    if (std::erase_if(names, [&](const std::string& name) { return sameName(name, marker); }) > 0)
      log.WriteLog("Удалена служебная секция списка. [" + std::string(marker) + "]", kind::NoError, 1);
  }

  if (names.empty()) {
    // Typically an error page of the server instead of the list.
    log.WriteLog("Ошибка в формате drweb32.lst!", kind::Error, 3);
    choice.failed = true;
  } else {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return lowerCp1251Letters(a) < lowerCp1251Letters(b);
    });
    log.WriteLog("Найденые секции: ", kind::NoError, 0);
    for (std::size_t i = 0; i < names.size(); ++i)
      log.WriteLog(std::to_string(i) + ": [" + names[i] + "]", kind::NoError, 0);
    if (names.size() == 1) {
      choice.version = names.front();
      log.WriteLog("В файле всего одна секция, которая и будет использоваться. :)", kind::NoError, 1);
    } else {
      choice.version = latestVersion(names);
    }
  }

  if (overrideVersion) {
    choice.version = *overrideVersion;
    log.WriteLog("Версия установлена пользователем: '" + choice.version + "'.", kind::NoError, 1);
  } else {
    log.WriteLog("Автоматически определена последняя версия: '" + choice.version + "'.", kind::NoError, 1);
  }

  choice.lines = list.lines(choice.version);
  if (choice.lines.empty()) {
    log.WriteLog("Данных по версии '" + choice.version + "' не найдено. Проверьте версию.", kind::Error, 3);
    choice.failed = true;
  }
  return choice;
}

// A list written elsewhere may only install into the anti-virus, never over an arbitrary file
// of the system or over the program's own files.
InstallGuard::InstallGuard(EntryFolders folders) : m_folders(std::move(folders)) {
  for (const std::string* folder : {&m_folders.bases, &m_folders.program, &m_folders.variables.systemDir})
    // A folder that is not known must not admit every path.
    if (!folder->empty()) m_updateFolders.push_back(realFolder(*folder));
  // Nor may a file of the program that is not known: a program that cannot name itself (no
  // /proc in a chroot) gives empty and relative paths, which would cover every target.
  for (const std::string& own : m_folders.ownPaths)
    if (platform::nativePath(own).has_root_directory()) m_ownPaths.push_back(realFolder(own));
}

// The last element itself is not followed: installing replaces a link, never what it points to.
std::filesystem::path InstallGuard::realTarget(const std::string& path) const {
  const std::filesystem::path normal = platform::nativePath(path).lexically_normal();
  const std::filesystem::path parent = normal.parent_path();
  auto known = m_realFolders.find(parent);
  if (known == m_realFolders.end()) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(parent, ec);
    known = m_realFolders.emplace(parent, ec ? parent : real).first;
  }
  return known->second / normal.filename();
}

bool InstallGuard::insideUpdateFolders(const std::string& path) const {
  // The system would read such a path only up to its NUL: somewhere else than was checked.
  if (path.find('\0') != std::string::npos) return false;
  const std::filesystem::path target = realTarget(path);
  return std::any_of(m_updateFolders.begin(), m_updateFolders.end(),
                     [&target](const std::filesystem::path& folder) { return within(target, folder); });
}

bool InstallGuard::isOwnPath(const std::string& path) const {
  const std::filesystem::path target = realTarget(path);
  return std::any_of(m_ownPaths.begin(), m_ownPaths.end(), [&target](const std::filesystem::path& own) {
    return target == own || within(target, own);
  });
}

std::string defaultInstallPath(const std::string& name, const EntryFolders& folders) {
  const bool base = lowerCp1251Letters(name).ends_with(".vdb");
  return platform::withTrailingDelimiter(base ? folders.bases : folders.program) + name;
}

EntryResult readEntry(std::string_view line, const InstallGuard& guard, EventLog& log,
                      const EnvironmentLookup& environment) {
  const EntryFolders& folders = guard.folders();
  EntryResult result;
  if (line.empty() || (line.front() != '+' && line.front() != '=')) return result;
  std::string_view body = firstChars(line.substr(1), MaxEntryChars);
  UpdateEntry& entry = result.entry;

  const std::string marker = lowerCp1251Letters(body.substr(0, Win9xMarker.size()));
  if (marker == Win9xMarker) {
    // This system belongs to the NT family.
    entry.name = UrlFileName(targetOf(body.substr(Win9xMarker.size())));
    log.WriteLog("Файл '" + entry.name + "' не будет получен, так как предназначен для другой ОС.", kind::Event, 1);
    result.outcome = EntryOutcome::OtherOs;
    return result;
  }
  if (marker == NtMarker) body.remove_prefix(NtMarker.size());

  const std::string expanded = ExpandPathVars(body, folders.variables, environment);
  const std::string_view target = targetOf(expanded);
  entry.name = UrlFileName(target);
  entry.fullPath = target.find_first_of("/\\") != std::string_view::npos;
  entry.path = entry.fullPath ? withPlatformDelimiters(std::string(target)) : defaultInstallPath(entry.name, folders);

  // An empty name would install over the folder itself.
  const bool outside =
      // A folder named with a control character is none a list may name; a NUL would even cut
      // the path short where the system reads it.
      !isPlainFileName(entry.name) || hasParentElement(target) || hasControlCharacter(target) ||
      !guard.insideUpdateFolders(entry.path);
  if (outside || guard.isOwnPath(entry.path)) {
    log.WriteLog("Файл '" + entry.name + "' не будет получен: путь установки '" + entry.path +
                     (outside ? "' вне каталогов антивируса." : "' занят файлом самой программы."),
                 kind::Error, 3);
    result.outcome = EntryOutcome::Refused;
    return result;
  }

  const auto comma = expanded.find(',');
  const std::string_view crcField =
      comma == std::string::npos ? std::string_view() : trimBlanks(std::string_view(expanded).substr(comma + 1));
  // "0" reads as 0: not given, and no error.
  if (const auto crc = parseCrc(crcField))
    entry.crc = *crc;
  else
    log.WriteLog("Ошибка преобразования записи '$" + std::string(crcField) + "' в число.", kind::Error, 3);
  result.outcome = EntryOutcome::Entry;
  return result;
}

bool writeUpdateList(const std::string& folder, const std::string& version,
                     const std::vector<ListedFile>& files, bool withCrc) {
  std::string text = "[" + std::string(OpeningSection) + "]\r\n[" + version + "]\r\n";
  // Without checksums every reader must take each file as changed, so the CRC reads "0".
  for (const ListedFile& file : files) text += "+" + file.name + ", " + (withCrc ? crcText(file.crc) : "0") + "\r\n";
  text += "[" + std::string(ClosingSection) + "]\r\n";
  // Staged beside the list and renamed over it in one step, so no client reads half of it.
  return writeTextFile(platform::withTrailingDelimiter(folder) + std::string(ListFileName), text);
}

} // namespace vex
