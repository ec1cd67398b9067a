/*
 * Tests ZipUnpacker against archives written with libzip. Each member must come out byte for byte,
 * whether it is stored or deflated. Any member name that could reach outside the target folder
 * must refuse the archive before anything is written. A member whose checksum no longer matches
 * must leave no file. The last test turns an archive into a self-extracting program with
 * writeSelfExtractor, runs it as a separate tool, checks its output and exit codes, and checks
 * that unzip still reads the program as an archive.
 */
#include "sfx/zip_unpacker.h"

#include "distribution/self_extractor.h"
#include "support/scratch_dir.h"
#include "support/run_tool.h"

#include <gmock/gmock.h>
#include <zip.h>

#include <filesystem>
#include <set>

namespace vex::sfx {
namespace {

namespace fs = std::filesystem;
using Members = std::vector<std::pair<std::string, std::string>>;

// A zip archive written by libzip, as the archive page writes its archives; stored members
// when compress is off.
void writeZip(const std::string& path, const Members& members, bool compress = true) {
  int error = 0;
  // ZIP_TRUNCATE discards whatever an earlier call wrote at the same path, so one archive file can
  // be rewritten for each case.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : members) {
    // With freep 0, libzip does not free the buffer and reads it only when the archive is closed,
    // so the member strings must live until zip_close; they do, because members is held for the
    // whole call.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0) << name;
    if (!compress) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  // Members are written only here, so a nonzero result means the archive on disk cannot be used.
  ASSERT_EQ(zip_close(archive), 0);
}

// Collects every file and folder below folder as a relative path with forward slashes, so a folder
// made for a member (sub) appears beside its files.
std::set<std::string> everythingBelow(const std::string& folder) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    paths.insert(fs::relative(entry.path(), folder).generic_string());
  return paths;
}

int run(const std::vector<std::string>& arguments) { return test::runTool(arguments).exitCode; }

class ZipUnpackerTest : public ::testing::Test {
protected:
  ZipUnpackerTest() { fs::create_directories(out); }
  test::ScratchDir dir;
  // dir is declared before out and zip, so it is built before the two paths made from it.
  std::string out = dir / "out";
  std::string zip = dir / "bases.zip";
  // 200000 'a' bytes plus "the end" make one large member, the empty member checks zero-length
  // output, and sub/drweb.txt needs a folder to be created.
  const Members bases = {{"drw50001.vdb", std::string(200000, 'a') + "the end"},
                         {"drwtoday.vdb", "today"},
                         {"empty.vdb", ""},
                         {"sub/drweb.txt", "in a folder"}};
};

TEST_F(ZipUnpackerTest, UnpacksStoredAndDeflatedMembersByteForByte) {
  for (const bool compress : {true, false}) {
    // Each pass starts from an empty out, so the second pass cannot succeed on files left by the
    // first.
    fs::remove_all(out);
    fs::create_directories(out);
    writeZip(zip, bases, compress);
    std::string error;
    const auto archive = ZipUnpacker::open(zip, error);
    ASSERT_TRUE(archive) << error;
    std::vector<std::string> unpacked;
    // The callback is called once per unpacked file: four members give four calls. The folder sub
    // is not reported, but it shows up as the fifth path in the set check below.
    ASSERT_TRUE(archive->unpackInto(out, [&](const std::string& path) { unpacked.push_back(path); }, error)) << error;
    for (const auto& [name, content] : bases) EXPECT_EQ(test::readFile(out + "/" + name), content) << name;
    EXPECT_EQ(unpacked.size(), bases.size());
    EXPECT_EQ(everythingBelow(out),
              (std::set<std::string>{"drw50001.vdb", "drwtoday.vdb", "empty.vdb", "sub", "sub/drweb.txt"}));
  }
}

// A crafted archive: one name that could lead out refuses the whole archive, before anything
// is written, inside or outside the folder.
TEST_F(ZipUnpackerTest, NamesThatLeadOutRefuseTheWholeArchive) {
  // Each name must be refused. A harmless member comes first, so the empty-folder check also
  // proves that it was not written.
  const char* hostile[] = {"../evil.txt", "/tmp/evil.txt", "a/../../evil.txt", "C:evil.txt", "..\\evil.txt",
                           "a\\..\\..\\evil.txt", "a//b.txt", "./evil.txt", "a/\x01.txt"};
  for (const char* name : hostile) {
    writeZip(zip, {{"drw50001.vdb", "base"}, {name, "evil"}});
    std::string error;
    const auto archive = ZipUnpacker::open(zip, error);
    ASSERT_TRUE(archive) << error;
    EXPECT_FALSE(archive->unpackInto(out, {}, error)) << name;
    EXPECT_THAT(error, ::testing::HasSubstr("за пределы каталога")) << name;
    EXPECT_TRUE(fs::is_empty(out)) << name;
    EXPECT_FALSE(fs::exists(dir / "evil.txt")) << name;
  }
  // pathBelowFolder turns backslashes into forward slashes and keeps a trailing slash.
  EXPECT_EQ(pathBelowFolder("sub\\drweb.txt"), "sub/drweb.txt");
  EXPECT_EQ(pathBelowFolder("folder/"), "folder/");
}

TEST_F(ZipUnpackerTest, ADamagedMemberLeavesNoFile) {
  // The member is stored rather than deflated, so its text lies in the file as written and find
  // can locate it.
  writeZip(zip, {{"drw50001.vdb", "a base whose bytes will not match"}}, false);
  std::string bytes = test::readFile(zip);
  // Changing one content byte leaves the zip structure readable, so open still succeeds and only
  // the unpack's checksum check fails.
  bytes[bytes.find("whose")] = 'W';
  test::writeFile(zip, bytes);
  std::string error;
  const auto archive = ZipUnpacker::open(zip, error);
  ASSERT_TRUE(archive) << error;
  EXPECT_FALSE(archive->unpackInto(out, {}, error));
  EXPECT_THAT(error, ::testing::HasSubstr("контрольная сумма"));
  EXPECT_TRUE(fs::is_empty(out));

  // Bytes with no zip structure already fail at open, with a different error text.
  test::writeFile(zip, "no archive at all");
  EXPECT_FALSE(ZipUnpacker::open(zip, error));
  EXPECT_THAT(error, ::testing::HasSubstr("нет zip-архива"));
}

// The module itself: the archive page puts it in front of the zip archive, and the program
// that makes unpacks into an empty folder; zip tools read the same program as an archive.
TEST_F(ZipUnpackerTest, TheSelfExtractingProgramUnpacksItself) {
  writeZip(zip, bases);
  const std::string program = dir / "bases.exe";
  std::string error;
  // writeSelfExtractor writes the module program with the zip archive behind it, as program.
  ASSERT_TRUE(writeSelfExtractor(VEXBASE_SFX_MODULE, zip, program, error)) << error;
  EXPECT_EQ(run({program, out}), 0);
  for (const auto& [name, content] : bases) EXPECT_EQ(test::readFile(out + "/" + name), content) << name;
  // unzip -tq reads the whole program as an archive and exits 0 when every member checks out.
  EXPECT_EQ(run({"unzip", "-tq", program}), 0);

  // Without an argument it unpacks beside itself.
  fs::create_directories(dir / "beside");
  fs::copy_file(program, dir / "beside/bases.exe");
  // With no folder argument, the program unpacks into the folder it lies in.
  EXPECT_EQ(run({dir / "beside/bases.exe"}), 0);
  EXPECT_EQ(test::readFile(dir / "beside/drwtoday.vdb"), "today");

  writeZip(zip, {{"drw50001.vdb", "base"}, {"../evil.txt", "evil"}});
  ASSERT_TRUE(writeSelfExtractor(VEXBASE_SFX_MODULE, zip, program, error)) << error;
  fs::create_directories(dir / "crafted");
  // The crafted archive gives exit code 1, and neither the target folder nor the scratch folder
  // gets a file.
  EXPECT_EQ(run({program, dir / "crafted"}), 1);
  EXPECT_TRUE(fs::is_empty(dir / "crafted"));
  EXPECT_FALSE(fs::exists(dir / "evil.txt"));
}

} // namespace
} // namespace vex::sfx
