#include "platform/run_entries.h"

#include "core/text.h"
#include "files/file_info.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "translit/text_file.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace vex::platform {

namespace {

// One argument of a desktop entry's Exec line. A literal "%" is doubled (alone it would start
// a field code). An argument with a character the desktop reads specially, an empty one, or
// one that must be quoted anyway goes in quotation marks, inside which `"`, "`", "$" and "\"
// take a backslash.
std::string execArgument(const std::string& text, bool alwaysQuoted) {
  std::string argument;
  for (const char c : text) {
    if (c == '%') argument += '%';
    argument += c;
  }
  if (!alwaysQuoted && !argument.empty() && argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos)
    return argument;
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// A value written as a string of the key-file format: a backslash doubled, line breaks, tabs
// and carriage returns as \n, \t, \r. Nothing for other control characters, which the format
// does not allow.
std::optional<std::string> keyFileString(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    switch (c) {
    case '\\': escaped += "\\\\"; break;
    case '\n': escaped += "\\n"; break;
    case '\t': escaped += "\\t"; break;
    case '\r': escaped += "\\r"; break;
    default:
      if (hasControlCharacter(std::string_view(&c, 1))) return std::nullopt;
      escaped += c;
    }
  }
  return escaped;
}

} // namespace

RunEntries::RunEntries(std::string folder) : m_folder(std::move(folder)) {}

std::string RunEntries::place() const { return m_folder; }

// The typed arguments keep their words (split as a typed command line is), each escaped so
// that the desktop passes it on as it is.
std::string RunEntries::commandLine(const std::string& program, const std::string& typedArguments) {
  std::string command = execArgument(program, true) + " ";
  const std::vector<std::string> words = splitCommandLine(typedArguments);
  for (std::size_t i = 0; i < words.size(); ++i)
    command += (i == 0 ? "" : " ") + execArgument(words[i], false);
  return command;
}

std::string RunEntries::pathOf(const std::string& identifier) const { return m_folder + identifier + ".desktop"; }

// The command line is written with the escapes of the key-file format; one with a control
// character other than a line break, tab or carriage return is refused.
std::optional<std::string> RunEntries::write(const std::string& identifier, const std::string& commandLine) const {
  const std::optional<std::string> exec = keyFileString(commandLine);
  if (!exec) return "Недопустимая строка запуска: \"" + commandLine + "\".";
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Vexbase (" + *keyFileString(identifier) +
                            ")\nComment=Vexbase\nExec=" + *exec + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  if (!writeTextFile(pathOf(identifier), entry))
    return "Невозможно записать файл автозагрузки \"" + pathOf(identifier) + "\".";
  return std::nullopt;
}

RunEntries::Removal RunEntries::remove(const std::string& identifier) const {
  const std::string path = pathOf(identifier);
  if (!entryExists(path)) return Removal::Missing;
  return std::remove(path.c_str()) == 0 ? Removal::Removed : Removal::Failed;
}

std::string defaultRunEntriesFolder() { return autostartDir(); }

} // namespace vex::platform
