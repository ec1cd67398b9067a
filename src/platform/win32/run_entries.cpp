#include "platform/run_entries.h"

#include "platform/registry_store.h"

namespace vex::platform {

namespace {

// How the log names the Run key: without the leading backslash.
std::string runKeyName() { return std::string(RunKey.substr(1)); }

} // namespace

RunEntries::RunEntries(std::string) {}

std::string RunEntries::place() const { return runKeyName(); }

// Windows reads the rest of the line itself, so the typed text goes in as it is.
std::string RunEntries::commandLine(const std::string& program, const std::string& typedArguments) {
  return "\"" + program + "\" " + typedArguments;
}

std::optional<std::string> RunEntries::write(const std::string& identifier, const std::string& commandLine) const {
  RegistryStore registry(defaultRegistryFolder());
  if (registry.writeString(Hive::CurrentUser, RunKey, identifier, commandLine)) return std::nullopt;
  return "Невозможно записать значение \"" + identifier + "\" в раздел реестра HKEY_CURRENT_USER\\" + runKeyName() +
         ".";
}

RunEntries::Removal RunEntries::remove(const std::string& identifier) const {
  switch (RegistryStore(defaultRegistryFolder()).removeValue(Hive::CurrentUser, RunKey, identifier)) {
  case RegistryStore::Removal::Removed: return Removal::Removed;
  case RegistryStore::Removal::Missing: return Removal::Missing;
  case RegistryStore::Removal::Failed: break;
  }
  return Removal::Failed;
}

std::string defaultRunEntriesFolder() { return {}; }

} // namespace vex::platform
