#include "automation/autostart.h"

#include "core/text.h"
#include "translit/text_file.h"
#include "files/file_info.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vex {

namespace {

constexpr const char* Switches[] = {"-autohttp", "-auto", "-time", "-tray"};
constexpr int OtherType = 4;

// The program path as one argument of a desktop entry's Exec line.
std::string quotedForExec(const std::string& path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

} // namespace

std::optional<std::string> autostartCommand(int type, const std::string& program, const std::string& parameter) {
  if (type >= 0 && type < OtherType) return quotedForExec(program) + " " + Switches[type];
  if (type == OtherType) return quotedForExec(program) + " " + parameter;
  return std::nullopt;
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
  // A line break in the command would start a key of its own in the entry.
  if (hasControlCharacter(commandLine)) {
    m_log.WriteLog("Недопустимая строка запуска: \"" + commandLine + "\".", kind::Error, 3);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Vexbase (" + identifier +
                            ")\nComment=Vexbase\nExec=" + commandLine + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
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
