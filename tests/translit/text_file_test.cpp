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
      {folder, false, "это каталог"},
      {pipe, false, "это не обычный файл"},
      {locked, false, "отказано в доступе"},
  };
  for (const Case& c : cases) {
    std::string failure = "stale";
    const auto bytes = readFileBytes(c.path, &failure);
    EXPECT_EQ(bytes.has_value(), c.read) << c.path;
    EXPECT_EQ(failure, c.failure) << c.path;
  }
  EXPECT_EQ(readFileBytes(file), "bytes\r\n");
}

// Writing what a file holds already leaves it alone (no flush to disk for nothing), unless the
// write would change more than the bytes: the permissions of an owner-only file, a link in
// the file's place, or a folder that refuses the write, which must still fail.
TEST(WriteTextFile, LeavesAFileThatHoldsTheTextAlone) {
  test::ScratchDir dir;
  const std::string text = "[main]\nkey=1\n";
  struct Case {
    const char* name;
    std::string held;  // empty: no file there
    unsigned mode;
    bool ownerOnly;
    bool link;
    bool lockedFolder;
    bool written;
    bool untouched;
  };
  const Case cases[] = {
      {"same", text, 0644, false, false, false, true, true},
      {"owner-only already", text, 0600, true, false, false, true, true},
      {"other text", "[main]\nkey=2\n", 0644, false, false, false, true, false},
      {"longer text", text + "more=1\n", 0644, false, false, false, true, false},
      {"readable by others", text, 0644, true, false, false, true, false},
      {"link in its place", text, 0644, false, true, false, true, false},
      {"missing", "", 0644, false, false, false, true, false},
      {"folder refuses", text, 0644, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    const std::string folder = dir / c.name;
    fs::create_directories(folder);
    const std::string path = folder + "/vexbase.ini";
    const std::string held = c.link ? folder + "/elsewhere.ini" : path;
    if (!c.held.empty()) {
      test::writeFile(held, c.held);
      ::chmod(held.c_str(), c.mode);
      if (c.link) fs::create_symlink(held, path);
    }
    struct stat before {};
    ::lstat(path.c_str(), &before);
    if (c.lockedFolder) ::chmod(folder.c_str(), 0555);
    bool written = false;
    {
      const test::WithoutPermissionOverride asUser;
      written = writeTextFile(path, text, c.ownerOnly);
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(written, c.written) << c.name;
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0) << c.name;
    EXPECT_EQ(after.st_ino == before.st_ino, c.untouched) << c.name;
    EXPECT_EQ(test::readFile(path), c.untouched ? (c.held.empty() ? text : c.held) : text) << c.name;
    EXPECT_TRUE(!c.written || S_ISREG(after.st_mode)) << c.name;
    EXPECT_TRUE(!c.written || !c.ownerOnly || (after.st_mode & 077) == 0) << c.name;
  }
}

} // namespace
} // namespace vex
