// A zip archive a mirror sends, unpacked as an internet update unpacks it: the base named
// after the archive, then its description, into the download folder. Whatever the member
// names say, only those two files may appear there, each exactly the member libzip
// describes; a member that fails leaves nothing behind.
#include "fuzz_support.h"

#include "files/file_checksum.h"
#include "files/path_text.h"
#include "update/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

using namespace vex;

namespace {

namespace fs = std::filesystem;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

constexpr const char* ArchiveName = "daily.zip";
// Every member is also tried by its own name, so a mutated name still reaches extract; a
// few are enough to cover what the names can do.
constexpr zip_int64_t MembersTried = 8;

// What libzip itself says of the member that name finds, the way ZipReader finds it.
void checkExtracted(zip_t* archive, const std::string& name, const std::string& target, bool extracted) {
  if (!extracted) {
    FUZZ_CHECK(!fs::exists(fs::symlink_status(target)));
    return;
  }
  FUZZ_CHECK(archive != nullptr);
  const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_NODIR);
  FUZZ_CHECK(index >= 0);
  zip_stat_t stat;
  zip_stat_init(&stat);
  FUZZ_CHECK(zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0);
  FUZZ_CHECK((stat.valid & ZIP_STAT_CRC) && (stat.valid & ZIP_STAT_SIZE));
  FUZZ_CHECK(quietFileCrc32(target) == stat.crc);
  FUZZ_CHECK(fs::file_size(target) == stat.size);
}

std::string bareName(const char* memberName) {
  const std::string name = memberName ? memberName : "";
  return name.substr(name.rfind('/') + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::emptyScratchFolder();
  // The download folder of an update, inside the private temporary folder.
  const std::string folder = fuzz::scratchFolder() + "/vexbase_tmp/";
  fs::create_directories(folder);
  const std::string archivePath = fuzz::scratchFile(std::string("vexbase_tmp/") + ArchiveName, data, size);
  const std::string base = withFileExtension(ArchiveName, ".vdb");
  const std::string description = withFileExtension(ArchiveName, ".txt");

  const Archive libzip(zip_open(archivePath.c_str(), ZIP_RDONLY, nullptr), &zip_discard);
  bool unpacked = false;
  bool withDescription = false;
  {
    ZipReader reader(archivePath);
    FUZZ_CHECK(reader.isOpen() == (libzip != nullptr));
    unpacked = reader.isOpen() && reader.extract(base, folder + base);
    checkExtracted(libzip.get(), base, folder + base, unpacked);
    if (unpacked && reader.hasMember(description)) {
      withDescription = reader.extract(description, folder + description);
      checkExtracted(libzip.get(), description, folder + description, withDescription);
    }

    const zip_int64_t members = libzip ? std::min(zip_get_num_entries(libzip.get(), 0), MembersTried) : 0;
    const std::string target = folder + "member";
    for (zip_int64_t i = 0; i < members; ++i) {
      const std::string name = bareName(zip_get_name(libzip.get(), static_cast<zip_uint64_t>(i), 0));
      if (name.empty()) continue;
      FUZZ_CHECK(reader.hasMember(name));
      checkExtracted(libzip.get(), name, target, reader.extract(name, target));
      std::error_code ignored;
      fs::remove(target, ignored);
    }
  }
  fs::remove(archivePath);

  std::set<std::string> expected{fs::path(folder).parent_path().string()};
  if (unpacked) expected.insert(folder + base);
  if (withDescription) expected.insert(folder + description);
  const std::vector<std::string> found = fuzz::entriesBelow(fuzz::scratchFolder());
  FUZZ_CHECK(std::set<std::string>(found.begin(), found.end()) == expected);
  return 0;
}
