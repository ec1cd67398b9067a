/*
 * Tests FileChecksum, which computes a file's CRC-32 and reports read failures through the
 * fixture's dialogs, and fileCrc32s, which sums many files ahead of time. FileCRC32 is checked
 * against crc32Of of the written content. A missing file gives 0 with no message, and an
 * unreadable one gives 0 and a single error box naming the path. LogFileCRC32 also writes the
 * value to the log in decimal.
 */
#include "files/crc32.h"
#include "files/file_checksum.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <filesystem>
#include <sys/stat.h>

namespace vex {
namespace {

class FileChecksumTest : public test::EngineFixture {
protected:
  FileChecksum checksum{log, dialogs};
};

TEST_F(FileChecksumTest, WholeFilesOfManySizes) {
  // The sizes include an empty file, one byte, and lengths on either side of 32768 and 262144.
  for (std::size_t size : {0u, 1u, 32767u, 32768u, 32769u, 100000u, 262143u, 262144u, 262145u, 600000u}) {
    std::string content(size, '\0');
    // Bytes follow i*31+7, so the content varies byte by byte.
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 31 + 7);
    test::writeFile(dir / "base.vdb", content);
    EXPECT_EQ(checksum.FileCRC32(dir / "base.vdb"), crc32Of(content.data(), content.size()))
        << size;
  }
  test::writeFile(dir / "check", "123456789");
  EXPECT_EQ(checksum.FileCRC32(dir / "check"), 0xCBF43926u);
  EXPECT_TRUE(ui.messages().empty());
}

// Summed ahead on several threads: the same CRCs, and nothing for what cannot be read, which
// is summed again in the open when it is needed.
TEST_F(FileChecksumTest, FilesSummedAtOnceMatchOneByOne) {
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(dir / ("base" + std::to_string(i) + ".vdb"));
    test::writeFile(paths.back(), std::string(static_cast<std::size_t>(i) * 7919, static_cast<char>('a' + i % 26)));
  }
  const std::string missing = dir / "missing.vdb";
  const std::string folder = dir / "folder.vdb";
  std::filesystem::create_directory(folder);
  // The list also holds a missing file and a folder; the result keeps only the 40 readable files.
  const auto known = fileCrc32s([&] {
    auto all = paths;
    all.insert(all.end(), {missing, folder});
    return all;
  }());
  EXPECT_EQ(known.size(), paths.size());
  for (const std::string& path : paths) {
    ASSERT_TRUE(known.contains(path)) << path;
    EXPECT_EQ(known.at(path), checksum.FileCRC32(path)) << path;
  }
  EXPECT_TRUE(ui.messages().empty());
  // Summing ahead shows and logs nothing, even for the entries it skips.
  EXPECT_TRUE(logged().empty());
}

TEST_F(FileChecksumTest, MissingFileIsZeroWithoutAWord) {
  EXPECT_EQ(checksum.FileCRC32(dir / "missing.vdb"), 0u);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_TRUE(logged().empty());
}

TEST_F(FileChecksumTest, UnreadableFileShowsTheErrorAndThePath) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string path = dir / "locked.vdb";
  test::writeFile(path, "data");
  chmod(path.c_str(), 0);
  // Mode 0 plus WithoutPermissionOverride makes the read fail even where the run could otherwise
  // override permissions.
  test::WithoutPermissionOverride asUser;
  EXPECT_EQ(checksum.FileCRC32(path), 0u);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Ошибка 'отказано в доступе' при обработке файла '" + path + "'");
  EXPECT_EQ(ui.messages()[0].kind, InfoKind::Error);
}

TEST_F(FileChecksumTest, LogFileCRC32WritesOneLine) {
  test::writeFile(dir / "check", "123456789");
  // The returned value is the check value, and the log shows it in decimal as 3421780262, with 0
  // in the last field.
  EXPECT_EQ(checksum.LogFileCRC32(dir / "check"), 0xCBF43926u);
  ASSERT_EQ(loggedLines().size(), 1u);
  EXPECT_EQ(loggedLines()[0],
            (test::RecordingUiPort::LogLine{"CRC32: " + (dir / "check") + "=3421780262", kind::NoError, 0}));
}

} // namespace
} // namespace vex
