/*
 * Builds autostart command lines from an autostart type, and adds or removes the named logon entry
 * through platform::RunEntries, logging each outcome. Add and Remove both check the identifier
 * first and refuse, with an error line, a name that could lead out of the entry folder.
 */
#include "automation/autostart.h"

#include "core/text.h"

namespace vex {

namespace {

// Indexed by autostart types 0 to 3; type 4, OtherType, uses the typed parameter instead of a
// switch.
constexpr const char* Switches[] = {"-autohttp", "-auto", "-time", "-tray"};
constexpr int OtherType = 4;

} // namespace

std::optional<std::string> autostartCommand(int type, const std::string& program, const std::string& parameter) {
  // Type 1, for example, gives the program with -auto; negative types and types above 4 give
  // nothing.
  if (type >= 0 && type < OtherType) return platform::RunEntries::commandLine(program, Switches[type]);
  if (type == OtherType) return platform::RunEntries::commandLine(program, parameter);
  return std::nullopt;
}

std::string autostartSwitch(int type) { return type >= 0 && type < OtherType ? Switches[type] : ""; }

// The identifier names a file: it may not lead out of the folder or break the entry.
bool Autostart::validIdentifier(const std::string& identifier) const {
  // Rejects an empty name, "." and "..", any slash and any control character.
  if (!identifier.empty() && identifier != "." && identifier != ".." && identifier.find('/') == std::string::npos &&
      !hasControlCharacter(identifier))
    return true;
  m_log.WriteLog("Недопустимый идентификатор автозагрузки: \"" + identifier + "\".", kind::Error, 3);
  return false;
}

bool Autostart::AddRunEntry(const std::string& identifier, const std::string& commandLine) const {
  if (!validIdentifier(identifier)) return false;
  if (const auto failure = m_entries.write(identifier, commandLine)) {
    m_log.WriteLog(*failure, kind::Error, 3);
    return false;
  }
  m_log.WriteLog("Инсталляция: " + m_entries.place() + ". Идентификатор: " + identifier +
                     ". Строка запуска: " + commandLine + ".",
                 kind::NoError, 2);
  return true;
}

bool Autostart::RemoveRunEntry(const std::string& identifier) const {
  if (!validIdentifier(identifier)) return false;
  m_log.WriteLog("Деинсталляция: " + m_entries.place() + ", " + identifier + ".", kind::NoError, 2);
  // A missing entry counts as success because no entry is left either way; only Failed falls
  // through to the error line and false.
  switch (m_entries.remove(identifier)) {
  case platform::RunEntries::Removal::Missing: m_log.WriteLog("Ключ не существует.", kind::Event, 3); return true;
  case platform::RunEntries::Removal::Removed: m_log.WriteLog("Ключ успешно удален.", kind::NoError, 2); return true;
  case platform::RunEntries::Removal::Failed: break;
  }
  m_log.WriteLog("Не удаается удалить ключ.", kind::Error, 3);
  return false;
}

} // namespace vex
