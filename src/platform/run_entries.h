#pragma once

#include <optional>
#include <string>

namespace vex::platform {

// The programs the desktop starts when the user logs on: desktop entries in the XDG autostart
// folder, or on Windows the string values of the Run key (no folder there). An identifier
// names one entry.
class RunEntries {
public:
  // folder: where the desktop entries are kept, with a trailing delimiter; unused on Windows.
  explicit RunEntries(std::string folder);

  // Where the entries are, as the log names it.
  std::string place() const;
  // The command line an entry holds to start the program with the typed arguments (a switch,
  // or what the user typed): the program in quotation marks, each typed word reaching it as
  // it is.
  static std::string commandLine(const std::string& program, const std::string& typedArguments);

  // Writes the entry; nothing on success, else what went wrong, for the log.
  std::optional<std::string> write(const std::string& identifier, const std::string& commandLine) const;
  enum class Removal { Removed, Missing, Failed };
  Removal remove(const std::string& identifier) const;

private:
#ifndef _WIN32
  std::string pathOf(const std::string& identifier) const;

  std::string m_folder;
#endif
};

// Where the entries live unless told otherwise (the autostart folder; empty on Windows).
std::string defaultRunEntriesFolder();

} // namespace vex::platform
