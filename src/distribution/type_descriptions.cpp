/*
 * Maps file extensions to readable type names for the catalog page. mime.types lines give
 * extension-to-type pairs. The shared-mime-info XML is then scanned with plain text searches for
 * each type's comment, aliases and simple globs. Lookups try the built-in names first, then
 * extension, type and comment, and fall back to "Файл" and the extension in capitals. Because
 * emplace keeps the first value for a key, mime.types wins over globs, and the first comment seen
 * for a type or alias wins over later ones.
 */
#include "distribution/type_descriptions.h"

#include "translit/cp1251.h"
#include "translit/text_file.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <sstream>
#include <utility>

namespace vex {
namespace {

// Our own names win: the system knows nothing of the bases and calls the rest by names
// that mean little to the people reading the page.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> BuiltInNames{{
    {".vdb", "Антивирусная база Dr.Web"},
    {".exe", "Приложение"},
    {".dll", "Библиотека"},
    {".sys", "Системный драйвер"},
    {".txt", "Текстовый документ"},
    {".lst", "Список обновления"},
}};

constexpr std::size_t npos = std::string_view::npos;

void readMimeTypes(std::string_view text, std::unordered_map<std::string, std::string>& types) {
  for (std::string line : splitLines(text)) {
    // Everything from '#' on is a comment. A line with a type but no extensions adds nothing.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string type;
    std::string extension;
    if (!(words >> type)) continue;
    while (words >> extension)
      types.emplace("." + lowerCp1251Letters(extension), type);
  }
}

std::string xmlText(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 5> named{
      {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}}};
  std::string out;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != '&') {
      out += text[pos];
      continue;
    }
    const std::string_view rest = text.substr(pos + 1);
    bool decoded = false;
    for (const auto& [entity, ch] : named) {
      // A named entity is matched with its semicolon. pos then moves onto the ';', and the loop's
      // own step passes it.
      if (rest.substr(0, entity.size()) != entity) continue;
      out += ch;
      pos += entity.size();
      decoded = true;
      break;
    }
    const std::size_t semicolon = rest.find(';');
    // Numeric references: "&#233;" and "&#xE9;" both give U+00E9 as UTF-8. Zero, values past
    // U+10FFFF, no digits, or other characters before the ';' leave the '&' as ordinary text.
    if (!decoded && rest.starts_with('#') && semicolon != npos) {
      const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
      const char* first = rest.data() + (hex ? 2 : 1);
      std::uint32_t code = 0;
      const auto [last, error] =
          std::from_chars(first, rest.data() + semicolon, code, hex ? 16 : 10);
      if (error == std::errc() && last == rest.data() + semicolon && code != 0 &&
          code <= 0x10FFFF) {
        appendUtf8(out, static_cast<char32_t>(code));
        // semicolon counts from after the '&', so pos lands on the ';' and the loop step moves
        // past it.
        pos += semicolon + 1;
        decoded = true;
      }
    }
    if (!decoded) out += '&';
  }
  return out;
}

// The value of name="..." inside the tag that starts at the beginning of text.
std::string_view attribute(std::string_view text, std::string_view name) {
  // Only the opening tag, up to its first '>', is searched, so nested elements' attributes are not
  // taken. The leading space keeps "type" from matching inside "subtype=".
  const std::string_view tag = text.substr(0, text.find('>'));
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t start = tag.find(key);
  if (start == npos) return {};
  const std::size_t from = start + key.size();
  const std::size_t end = tag.find('"', from);
  return end == npos ? std::string_view{} : tag.substr(from, end - from);
}

// Calls found for every element of the given name inside node, with the text from the
// element's start.
template <class Found>
void forEachElement(std::string_view node, std::string_view opening, Found found) {
  // The search restarts one past each match. The callback gets the rest of node, and attribute()
  // reads only the first tag of it.
  for (std::size_t pos = node.find(opening); pos != npos; pos = node.find(opening, pos + 1))
    found(node.substr(pos));
}

// shared-mime-info: the comment of each type (the English one is the comment without
// xml:lang), for the type and its aliases; the simple "*.ext" globs fill in extensions
// that mime.types does not list.
void readSharedMimeInfo(std::string_view xml, std::unordered_map<std::string, std::string>& types,
                        std::unordered_map<std::string, std::string>& comments) {
  static constexpr std::string_view Open = "<mime-type ";
  static constexpr std::string_view Close = "</mime-type>";
  for (std::size_t pos = xml.find(Open); pos != npos; pos = xml.find(Open, pos + 1)) {
    const std::size_t end = xml.find(Close, pos);
    // Without a closing tag, the node runs to the end of the text.
    const std::string_view node = xml.substr(pos, end == npos ? npos : end - pos);
    const std::string type(attribute(node, "type"));
    if (type.empty()) continue;

    const std::size_t commentAt = node.find("<comment>");
    if (commentAt != npos) {
      const std::size_t from = commentAt + std::string_view("<comment>").size();
      // When "</comment>" is missing, find gives npos and the length wraps round, so the comment
      // takes the rest of the node.
      const std::string comment = xmlText(node.substr(from, node.find("</comment>", from) - from));
      comments.emplace(type, comment);
      forEachElement(node, "<alias ", [&](std::string_view alias) {
        comments.emplace(std::string(attribute(alias, "type")), comment);
      });
    }
    forEachElement(node, "<glob ", [&](std::string_view glob) {
      const std::string_view pattern = attribute(glob, "pattern");
      // Only patterns like "*.tar.gz", with no further wildcard after the '*', are used; the key
      // keeps its dot, giving ".tar.gz".
      if (pattern.starts_with("*.") && pattern.find_first_of("*?[", 1) == npos)
        types.emplace(lowerCp1251Letters(pattern.substr(1)), type);
    });
  }
}

} // namespace

TypeDescriptions TypeDescriptions::fromSystemData(std::string_view mimeTypes,
                                                  std::string_view sharedMimeInfo) {
  TypeDescriptions table;
  readMimeTypes(mimeTypes, table.m_mimeTypes);
  readSharedMimeInfo(sharedMimeInfo, table.m_mimeTypes, table.m_comments);
  return table;
}

// Built at the first call and kept for the run; a file that cannot be read counts as empty text.
const TypeDescriptions& TypeDescriptions::system() {
  static const TypeDescriptions table =
      fromSystemData(readTextFile("/etc/mime.types").value_or(""),
                     readTextFile("/usr/share/mime/packages/freedesktop.org.xml").value_or(""));
  return table;
}

std::string TypeDescriptions::describe(std::string_view extension) const {
  const std::string key = lowerCp1251Letters(extension);
  // No description without a leading dot and at least one more character: "", "." and "txt" all
  // give "".
  if (key.size() < 2 || key.front() != '.') return {};
  for (const auto& [name, text] : BuiltInNames)
    if (name == key) return std::string(text);
  // A known type without a comment, or with an empty one, falls through to the extension text.
  if (const auto type = m_mimeTypes.find(key); type != m_mimeTypes.end())
    if (const auto comment = m_comments.find(type->second);
        comment != m_comments.end() && !comment->second.empty())
      return comment->second;
  // Nobody names the type: say what it is by its extension, as a file manager would.
  std::string upper(extension.substr(1));
  // The extension as given is raised, not the lowered key, so ".Zip" and ".zip" both give "Файл
  // ZIP".
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "Файл " + upper;
}

} // namespace vex
