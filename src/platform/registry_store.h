#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex::platform {

enum class Hive { CurrentUser, LocalMachine };

// The few Windows registry values the program reads and writes. A key path such as
// "\\SOFTWARE\\Tarnwell\\Vexbase" (leading backslash optional) and the value names match
// without regard to letter case.
//
// On Windows they are the registry's own, in its 32-bit view: where the 32-bit programs this
// one works with (the anti-virus, and the earlier program whose settings it takes over) keep
// theirs. Elsewhere they are kept in one INI file per hive ("HKEY_CURRENT_USER.ini",
// "HKEY_LOCAL_MACHINE.ini"), a key being a section and value names its keys; the files are
// private to the user, as the values may hold passwords.
class RegistryStore {
public:
  // folder: where the INI files are kept; unused on Windows.
  explicit RegistryStore(std::string folder);

  // A number stored as such reads as its decimal digits.
  std::optional<std::string> readString(Hive hive, std::string_view key,
                                        std::string_view name) const;
  // Nothing when the value is missing or is not a number in range.
  std::optional<std::uint32_t> readNumber(Hive hive, std::string_view key,
                                          std::string_view name) const;
  // The names of the keys directly below a key, each once: in the order they were written,
  // on Windows in the registry's order.
  std::vector<std::string> subkeys(Hive hive, std::string_view key) const;
  // False when the value cannot be written (the key, its folder or its file cannot be
  // created or changed).
  bool writeString(Hive hive, std::string_view key, std::string_view name,
                   std::string_view value);
  bool writeNumber(Hive hive, std::string_view key, std::string_view name, std::uint32_t value);

  enum class Removal { Removed, Missing, Failed };
  Removal removeValue(Hive hive, std::string_view key, std::string_view name);

private:
#ifndef _WIN32
  std::string fileOf(Hive hive) const;

  std::string m_folder;
#endif
};

// Where the store lives unless told otherwise: "registry/" in the settings folder. Empty on
// Windows, where the store is the registry.
std::string defaultRegistryFolder();

// The key (of Hive::CurrentUser) whose string values are the programs Windows starts when
// the user logs on: the value's name is the entry's identifier, its text the command line.
inline constexpr std::string_view RunKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

} // namespace vex::platform
