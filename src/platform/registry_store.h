#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex::platform {

enum class Hive { CurrentUser, LocalMachine };

// The few Windows registry values the program reads and writes, kept in one INI file per
// hive ("HKEY_CURRENT_USER.ini", "HKEY_LOCAL_MACHINE.ini"). A key path such as
// "\\SOFTWARE\\Tarnwell\\Vexbase" is a section (leading backslash optional) and value names
// are its keys; both match without regard to letter case. The files are private to the
// user, as the values may hold passwords.
class RegistryStore {
public:
  explicit RegistryStore(std::string folder);

  std::optional<std::string> readString(Hive hive, std::string_view key,
                                        std::string_view name) const;
  // Nothing when the value is missing or is not a number in range.
  std::optional<std::uint32_t> readNumber(Hive hive, std::string_view key,
                                          std::string_view name) const;
  // The names of the keys directly below a key, each once, in the order they were written.
  std::vector<std::string> subkeys(Hive hive, std::string_view key) const;
  // False when the folder or the file cannot be written.
  bool writeString(Hive hive, std::string_view key, std::string_view name,
                   std::string_view value);
  bool writeNumber(Hive hive, std::string_view key, std::string_view name, std::uint32_t value);

private:
  std::string fileOf(Hive hive) const;

  std::string m_folder;
};

// Where the store lives unless told otherwise: "registry/" in the settings folder.
std::string defaultRegistryFolder();

} // namespace vex::platform
