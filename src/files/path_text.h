#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vex {

// The text after the last slash or backslash (all of it when there is none).
std::string UrlFileName(std::string_view urlOrPath);

// The path with the extension of its file name replaced, or added when it has none.
std::string withFileExtension(std::string_view path, std::string_view extension);

// Every CR LF pair becomes one blank.
std::string OneLine(std::string_view text);

// Folders that stand behind the built-in path variables.
struct PathVarFolders {
  std::string programDir; // %VEXBASEPATH%, with its trailing delimiter
  std::string systemDir;  // %SYSDIR%, without one
  std::string winDir;     // %WINDIR%, its trailing delimiter dropped
};

using EnvironmentLookup = std::function<std::string(const std::string& name)>;
std::string processEnvironment(const std::string& name);

// Replaces %NAME% by the environment variable NAME or, when that is unset or empty, by the
// built-in folder of VEXBASEPATH, SYSDIR or WINDIR (names compared in upper case); any
// other name becomes empty. A lone "%" and what follows it stay as they are. Values are
// inserted as they are: a value holding percent signs is not expanded again, so no
// variable can make the expansion loop.
std::string ExpandPathVars(std::string_view text, const PathVarFolders& folders,
                           const EnvironmentLookup& environment = processEnvironment);

} // namespace vex
