/*
 * Text helpers for paths: taking the last component, replacing an extension, turning CR LF pairs
 * into blanks, and expanding %NAME% variables through a lookup function with three built-in
 * folders as fall-backs. Both slash and backslash count as separators in the component helpers.
 */
#include "files/path_text.h"

#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vex {

std::string UrlFileName(std::string_view text) {
  // "a/b\c.txt" gives "c.txt", and a trailing separator gives an empty string.
  const auto slash = text.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

std::string withFileExtension(std::string_view path, std::string_view extension) {
  const auto slash = path.find_last_of("/\\");
  const auto dot = path.rfind('.');
  // A dot counts only after the last separator. With ".bak", "x.txt" becomes "x.bak" and
  // "dir.v1/file" becomes "dir.v1/file.bak". The extension is appended as given, dot included.
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(hasExtension ? path.substr(0, dot) : path) + std::string(extension);
}

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the pair is collapsed: "a\r\nb" becomes "a b", while a lone CR or LF is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

namespace {

// The name is taken by value so it can be upper-cased in place, which makes "sysdir" match SYSDIR.
std::string builtInValue(std::string name, const PathVarFolders& folders) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "VEXBASEPATH") return platform::withTrailingDelimiter(folders.programDir);
  if (name == "SYSDIR") return platform::withoutTrailingDelimiter(folders.systemDir);
  if (name == "WINDIR") return platform::withoutTrailingDelimiter(folders.winDir);
  return {};
}

} // namespace

std::string ExpandPathVars(std::string_view text, const PathVarFolders& folders,
                           const EnvironmentLookup& environment) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find('%', pos);
    // A '%' with no partner ends the scan, and the rest from pos is copied unchanged. For example,
    // "%A%x%" with A=1 gives "1x%".
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    const std::string name(text.substr(open + 1, close - open - 1));
    // Built-ins are used only when the environment value is empty, so a set environment variable
    // named SYSDIR wins over the built-in.
    std::string value = environment(name);
    if (value.empty()) value = builtInValue(name, folders);
    out.append(text.substr(pos, open - pos));
    out += value;
    pos = close + 1;
  }
  out.append(text.substr(pos));
  return out;
}

} // namespace vex
