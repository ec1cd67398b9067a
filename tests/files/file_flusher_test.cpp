/*
 * Tests FileFlusher, which takes paths through add, handles them on a given number of worker
 * threads, and answers through allFlushed whether every asked path was flushed. The tests call
 * wait before asking, and also check that destroying a flusher with a full queue returns.
 */
#include "files/file_flusher.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vex {
namespace {

// File i is 1000+i bytes long, so no two files have the same size.
std::vector<std::string> writtenFiles(const test::ScratchDir& dir, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(dir / ("file" + std::to_string(i) + ".vdb"));
    test::writeFile(paths.back(), std::string(1000 + i, 'x'));
  }
  return paths;
}

TEST(FileFlusher, TellsWhichFilesAreOnDisk) {
  const test::ScratchDir dir;
  const std::vector<std::string> files = writtenFiles(dir, 40);
  const std::string missing = dir / "never-written.vdb";
  struct Case {
    const char* what;
    std::size_t threads;
    std::vector<std::string> added;
    std::vector<std::string> asked;
    bool flushed;
  };
  // allFlushed is false when an asked path was never added or could not be opened, and true for an
  // empty request.
  const std::vector<Case> cases = {
      {"every file handed over", 2, files, files, true},
      {"one worker does all", 1, files, files, true},
      {"a part asked for", 3, files, {files[3], files[39]}, true},
      {"a file not handed over", 2, {files.begin(), files.end() - 1}, files, false},
      {"a file that cannot be opened", 2, {files[0], missing}, {files[0], missing}, false},
      {"nothing asked for", 2, {}, {}, true},
  };
  for (const Case& c : cases) {
    FileFlusher flusher(c.threads);
    for (const std::string& path : c.added) flusher.add(path);
    flusher.wait();
    EXPECT_EQ(flusher.allFlushed(c.asked), c.flushed) << c.what;
  }
}

TEST(FileFlusher, FilesAddedAfterAWaitAreWaitedForAgain) {
  const test::ScratchDir dir;
  const std::vector<std::string> files = writtenFiles(dir, 6);
  FileFlusher flusher(2);
  flusher.add(files[0]);
  flusher.wait();
  for (std::size_t i = 1; i < files.size(); ++i) flusher.add(files[i]);
  flusher.wait();
  EXPECT_TRUE(flusher.allFlushed(files));
}

TEST(FileFlusher, EndsWithFilesStillQueued) {
  const test::ScratchDir dir;
  const std::vector<std::string> files = writtenFiles(dir, 30);
  {
    FileFlusher flusher(1);
    for (const std::string& path : files) flusher.add(path);
  }
  // Reaching this line is the test: the destructor returned while work was still queued.
  SUCCEED() << "the flusher ended without a wait";
}

} // namespace
} // namespace vex
