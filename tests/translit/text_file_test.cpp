#include "translit/text_file.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;

// Whatever stands at a path, reading it answers at once and never raises: a missing file is
// simply not there, anything else that cannot be read says why.
TEST(ReadFileBytes, AnswersForWhateverStandsAtThePath) {
  test::ScratchDir dir;
  const std::string file = dir / "file", folder = dir / "folder", pipe = dir / "pipe", locked = dir / "locked";
  test::writeFile(file, "bytes\r\n");
  fs::create_directories(folder);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  test::writeFile(locked, "secret");
  ::chmod(locked.c_str(), 0);
  const test::WithoutPermissionOverride asUser;
  struct Case {
    std::string path;
    bool read;
    const char* failure;
  };
  const Case cases[] = {
      {file, true, ""},
      {dir / "missing", false, ""},
      {dir / "missing/below", false, ""},
      {file + "/below", false, ""},
      {folder, false, "Is a directory"},
      {pipe, false, "Invalid argument"},
      {locked, false, "Permission denied"},
  };
  for (const Case& c : cases) {
    std::string failure = "stale";
    const auto bytes = readFileBytes(c.path, &failure);
    EXPECT_EQ(bytes.has_value(), c.read) << c.path;
    EXPECT_EQ(failure, c.failure) << c.path;
  }
  EXPECT_EQ(readFileBytes(file), "bytes\r\n");
}

} // namespace
} // namespace vex
