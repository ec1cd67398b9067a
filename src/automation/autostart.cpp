#include "automation/autostart.h"

#include "core/text.h"
#include "platform/launcher.h"
#include "translit/text_file.h"
#include "files/file_info.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vex {

namespace {

constexpr const char* Switches[] = {"-autohttp", "-auto", "-time", "-tray"};
constexpr int OtherType = 4;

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

// The program path always in quotation marks; the typed parameter keeps its words (split as a
// typed command line is), each escaped so that the desktop passes it on as it is.
std::optional<std::string> autostartCommand(int type, const std::string& program, const std::string& parameter) {
  if (type >= 0 && type < OtherType) return execArgument(program, true) + " " + Switches[type];
  if (type != OtherType) return std::nullopt;
  std::string command = execArgument(program, true) + " ";
  const std::vector<std::string> words = platform::splitCommandLine(parameter);
  for (std::size_t i = 0; i < words.size(); ++i) command += (i == 0 ? "" : " ") + execArgument(words[i], false);
  return command;
}

std::string autostartSwitch(int type) { return type >= 0 && type < OtherType ? Switches[type] : ""; }

std::string Autostart::entryPath(const std::string& identifier) const { return m_folder + identifier + ".desktop"; }

// The identifier names a file: it may not lead out of the folder or break the entry.
bool Autostart::validIdentifier(const std::string& identifier) const {
  if (!identifier.empty() && identifier != "." && identifier != ".." && identifier.find('/') == std::string::npos &&
      !hasControlCharacter(identifier))
    return true;
  m_log.WriteLog("Недопустимый идентификатор автозагрузки: \"" + identifier + "\".", kind::Error, 3);
  return false;
}

bool Autostart::AddRunEntry(const std::string& identifier, const std::string& commandLine) const {
  if (!validIdentifier(identifier)) return false;
  const std::optional<std::string> exec = keyFileString(commandLine);
  if (!exec) {
    m_log.WriteLog("Недопустимая строка запуска: \"" + commandLine + "\".", kind::Error, 3);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Vexbase (" + *keyFileString(identifier) +
                            ")\nComment=Vexbase\nExec=" + *exec + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  if (!writeTextFile(entryPath(identifier), entry)) {
    m_log.WriteLog("Невозможно записать файл автозагрузки \"" + entryPath(identifier) + "\".", kind::Error, 3);
    return false;
  }
  m_log.WriteLog("Инсталляция: " + m_folder + ". Идентификатор: " + identifier + ". Строка запуска: " + commandLine + ".",
                 kind::NoError, 2);
  return true;
}

bool Autostart::RemoveRunEntry(const std::string& identifier) const {
  if (!validIdentifier(identifier)) return false;
  m_log.WriteLog("Деинсталляция: " + m_folder + ", " + identifier + ".", kind::NoError, 2);
  const std::string path = entryPath(identifier);
  if (!entryExists(path)) {
    m_log.WriteLog("Ключ не существует.", kind::Event, 3);
    return true;
  }
  if (std::remove(path.c_str()) == 0) {
    m_log.WriteLog("Ключ успешно удален.", kind::NoError, 2);
    return true;
  }
  m_log.WriteLog("Не удаается удалить ключ.", kind::Error, 3);
  return false;
}

} // namespace vex
