// The self-extractor's own reading of the archive appended to it: whatever the archive's
// names say, every file lands below the destination folder, each one the member its
// directory entry describes, and a name is only ever turned into a plain relative path.
#include "fuzz_support.h"

#include "files/file_checksum.h"
#include "sfx/zip_unpacker.h"

#include <algorithm>
#include <filesystem>

using namespace vex;

namespace {

namespace fs = std::filesystem;

// Parts separated by single slashes, none of them empty, "." or ".."; a trailing slash
// (a folder member) is the only empty part allowed.
void checkRelativePath(const std::string& path) {
  FUZZ_CHECK(!path.empty() && path.front() != '/');
  FUZZ_CHECK(path.find('\\') == std::string::npos);
  FUZZ_CHECK(std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
  const std::string parts = path.ends_with('/') ? path.substr(0, path.size() - 1) : path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(parts.find('/', start), parts.size());
    const std::string_view part = std::string_view(parts).substr(start, end - start);
    FUZZ_CHECK(!part.empty() && part != "." && part != "..");
    if (end == parts.size()) break;
    start = end + 1;
  }
}

void checkName(const std::string& name) {
  const std::optional<std::string> path = sfx::pathBelowFolder(name);
  if (!path) return;
  checkRelativePath(*path);
  // Nothing but the separators is changed, so the path names what the archive meant.
  std::string slashed = name;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  FUZZ_CHECK(*path == slashed);
  FUZZ_CHECK(sfx::pathBelowFolder(*path) == path);
}

bool below(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() + 1 && path.starts_with(folder + "/");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::emptyScratchFolder();
  const std::string archive = fuzz::scratchFile("vexsfx.exe", data, size);
  const std::string destination = fuzz::scratchFolder() + "/unpacked";
  fs::create_directory(destination);

  std::string error;
  const std::optional<sfx::ZipUnpacker> unpacker = sfx::ZipUnpacker::open(archive, error);
  FUZZ_CHECK(unpacker.has_value() == error.empty());
  if (!unpacker) return 0;
  const std::vector<sfx::ZipMember>& members = unpacker->members();
  for (const sfx::ZipMember& member : members) checkName(member.name);

  // Members are unpacked in their order, folders without a report, so the next file member
  // is the one each report is about; its bytes are checked before a later one can replace them.
  std::size_t next = 0;
  std::vector<std::string> reported;
  const bool unpacked = unpacker->unpackInto(destination, [&](const std::string& path) {
    while (next < members.size() && sfx::pathBelowFolder(members[next].name).value_or("/").ends_with('/')) ++next;
    FUZZ_CHECK(next < members.size());
    const sfx::ZipMember& member = members[next++];
    FUZZ_CHECK(sfx::pathBelowFolder(member.name) == path);
    const std::string file = destination + "/" + path;
    FUZZ_CHECK(fs::is_regular_file(fs::symlink_status(file)));
    FUZZ_CHECK(quietFileCrc32(file) == member.crc);
    FUZZ_CHECK(fs::file_size(file) == member.size);
    reported.push_back(file);
  }, error);
  FUZZ_CHECK(unpacked == error.empty());

  for (const std::string& entry : fuzz::entriesBelow(fuzz::scratchFolder())) {
    if (entry == archive || entry == destination) continue;
    FUZZ_CHECK(below(entry, destination));
    // What is left is a reported file or a folder; no partial file outlives a failure.
    const fs::file_status status = fs::symlink_status(entry);
    FUZZ_CHECK(fs::is_directory(status) ||
               (fs::is_regular_file(status) && std::find(reported.begin(), reported.end(), entry) != reported.end()));
  }
  return 0;
}
