/*
 * Exercises the file-descriptor helpers on real files in a scratch folder. openForReading yields a
 * descriptor with its size or fills a failure message. readAt reads a fixed count of bytes at an
 * offset and fails when that range passes the end. createNewFile refuses a path that already
 * exists or is a link. writeAll and closeFile report success as a boolean.
 */
#include "platform/file_descriptor.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vex::platform {
namespace {

TEST(FileDescriptor, AFileReadsAtAnyOffsetWithItsSize) {
  test::ScratchDir dir;
  test::writeFile(dir / "data", "0123456789");
  std::string failure;
  const auto file = openForReading(dir / "data", &failure);
  ASSERT_TRUE(file) << failure;
  EXPECT_EQ(file->size, 10u);
  // The fourth byte stays zero, so each three-byte read can be compared as a C string.
  char piece[4] = {};
  EXPECT_TRUE(readAt(file->fd, piece, 3, 6));
  EXPECT_EQ(std::string(piece), "678");
  EXPECT_TRUE(readAt(file->fd, piece, 3, 0));
  EXPECT_EQ(std::string(piece), "012");
  // Offset 8 plus 3 bytes would reach byte 11 of a 10-byte file, so the read must fail rather than
  // return a short piece.
  EXPECT_FALSE(readAt(file->fd, piece, 3, 8)) << "past the end";
  EXPECT_TRUE(closeFile(file->fd));
}

TEST(FileDescriptor, OnlyRegularFilesOpen) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  std::string failure;
  EXPECT_FALSE(openForReading(dir / "folder", &failure));
  EXPECT_FALSE(failure.empty());
  EXPECT_FALSE(openForReading(dir / "missing", &failure));
  EXPECT_FALSE(failure.empty());
#ifndef _WIN32
  // A FIFO would hold a blocking open() until a writer came.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(openForReading(dir / "fifo", &failure));
  EXPECT_EQ(failure, "это не обычный файл");
#endif
}

TEST(FileDescriptor, ANewFileIsWrittenButNothingInItsPlace) {
  test::ScratchDir dir;
  const int fd = createNewFile(dir / "new");
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(writeAll(fd, "written", 7));
  EXPECT_TRUE(closeFile(fd));
  EXPECT_EQ(test::readFile(dir / "new"), "written");

  std::string failure;
  // Creating the same path again must fail, give a reason, and leave the first contents untouched.
  EXPECT_LT(createNewFile(dir / "new", &failure), 0);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(test::readFile(dir / "new"), "written");

  std::error_code linkError;
  std::filesystem::create_symlink(dir / "target", dir / "link", linkError);
  if (linkError) GTEST_SKIP() << "no links here: " << linkError.message();
  // The link points at a path that does not exist yet; createNewFile must refuse the link rather
  // than create its target through it.
  EXPECT_LT(createNewFile(dir / "link"), 0);
  EXPECT_FALSE(test::exists(dir / "target")) << "written through the link";
}

} // namespace
} // namespace vex::platform
