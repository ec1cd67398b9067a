// The update list a mirror sends: sections, the version choice and every entry line. An
// entry that is accepted must install inside the anti-virus folders, never over the
// program's own files.
#include "fuzz_support.h"

#include "update/update_list.h"

#include <filesystem>
#include <optional>

using namespace vex;

namespace {

const EntryFolders& folders() {
  static const EntryFolders made = [] {
    const std::string root = fuzz::scratchFolder();
    for (const char* folder : {"/bases", "/program", "/system", "/windows", "/program/own"})
      std::filesystem::create_directories(root + folder);
    EntryFolders f;
    f.bases = root + "/bases/";
    f.program = root + "/program/";
    f.variables = {root + "/program/", root + "/system", root + "/windows"};
    f.ownPaths = {root + "/program/own", root + "/program/vexbase.ini"};
    return f;
  }();
  return made;
}

bool inside(const std::string& path, const std::string& folder) {
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  const std::string prefix = std::filesystem::path(folder).lexically_normal().string();
  const std::string withSlash = prefix.ends_with('/') ? prefix : prefix + "/";
  return normal.size() > withSlash.size() && normal.starts_with(withSlash);
}

// The environment of the fuzzed program is not the fuzzer's: a variable holds what the
// input's first line says, so a hostile value is tried too.
std::string variableFrom(std::string_view text, const std::string& name) {
  if (name == "TEMP" || name == "VEXBASEPATH") return std::string(text.substr(0, text.find('\n')));
  return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  fuzz::QuietEngine engine;
  const UpdateList list = UpdateList::parse(text);
  for (const std::string& name : list.sectionNames()) FUZZ_CHECK(name.find('\n') == std::string::npos);
  const VersionChoice choice = chooseVersion(list, std::nullopt, engine.log);
  FUZZ_CHECK(!choice.failed || choice.lines.empty() || !choice.version.empty());

  const InstallGuard guard(folders());
  const EnvironmentLookup environment = [text](const std::string& name) { return variableFrom(text, name); };
  for (const std::string& line : choice.lines) {
    const EntryResult result = readEntry(line, guard, engine.log, environment);
    if (result.outcome != EntryOutcome::Entry) continue;
    const UpdateEntry& entry = result.entry;
    FUZZ_CHECK(!entry.name.empty());
    FUZZ_CHECK(entry.name.find('/') == std::string::npos);
    FUZZ_CHECK(entry.name != "." && entry.name != "..");
    const EntryFolders& f = folders();
    FUZZ_CHECK(inside(entry.path, f.bases) || inside(entry.path, f.program) || inside(entry.path, f.variables.systemDir));
    for (const std::string& own : f.ownPaths)
      FUZZ_CHECK(!inside(entry.path, own) && std::filesystem::path(entry.path).lexically_normal() != own);
  }
  return 0;
}
