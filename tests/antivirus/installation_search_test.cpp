/*
 * Tests FileVersionCode and searchInstallations on a scratch tree of small PE images that carry
 * version resources. The fixture builds three folders: one with only the scanner at 4.33, one with
 * scanner and engine at 4.32, and one with only the engine at 4.44. Except on Windows, it also
 * adds a link back to the root. Each find is reported as one line, "folder->code". The tests cover
 * the two targets, stopping after the first find or on the stop flag, links that are not followed,
 * and staying on the file system of the root.
 */
#include "antivirus/installation_search.h"

#include "distribution/pe_image.h"
#include "support/scratch_dir.h"
#include "support/posix_only.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// A minimal PE image whose version resource gives only the major and minor numbers.
std::string imageWithVersion(std::uint16_t major, std::uint16_t minor) {
  return test::peImage(test::versionResource({}, std::nullopt, major, minor));
}

// The code is the major number followed by the minor one as two digits, a single digit getting a
// trailing zero: 4.3 gives "430", 5.0 gives "500" and 10.12 gives "1012". A file that is no PE
// image gives "".
TEST(FileVersionCode, MajorAndMinorWithAZeroForShortOnes) {
  test::ScratchDir dir;
  struct Case {
    std::uint16_t major, minor;
    const char* code;
  };
  for (const Case& c : {Case{4, 33, "433"}, Case{4, 3, "430"}, Case{10, 12, "1012"}, Case{5, 0, "500"}}) {
    test::writeFile(dir / "drweb32w.exe", imageWithVersion(c.major, c.minor));
    EXPECT_EQ(FileVersionCode(dir / "drweb32w.exe"), c.code);
  }
  test::writeFile(dir / "plain.exe", "not a program");
  EXPECT_EQ(FileVersionCode(dir / "plain.exe"), "");
}

// The scanner file is written in upper case in one folder and in lower case in another, and both
// are expected to be found.
class InstallationSearchTest : public ::testing::Test {
protected:
  InstallationSearchTest() {
    for (const char* folder : {"a/drweb", "b/deep/drweb", "c/engine-only"}) fs::create_directories(dir / folder);
    test::writeFile(dir / "a/drweb/DRWEB32W.EXE", imageWithVersion(4, 33));
    test::writeFile(dir / "b/deep/drweb/drweb32w.exe", imageWithVersion(4, 32));
    test::writeFile(dir / "b/deep/drweb/drweb32.dll", imageWithVersion(4, 32));
    test::writeFile(dir / "c/engine-only/drweb32.dll", imageWithVersion(4, 44));
    // A link back up the tree must not make the search go round for ever.
#ifndef _WIN32
    fs::create_directory_symlink(dir.path(), dir / "a/loop");
#endif
  }
  // Runs a full search with the stop flag clear and collects each reported line.
  std::vector<std::string> search(SearchTarget target, bool all) {
    std::vector<std::string> lines;
    std::atomic<bool> stop{false};
    searchInstallations(dir.path(), target, all, stop, [&](const std::string& line) { lines.push_back(line); });
    return lines;
  }
  test::ScratchDir dir;
};

// The search names the folders it finds as the system writes them.
TEST_F(InstallationSearchTest, FindsEveryScannerOrEveryEngine) {
  // The scanner target reports the folders that hold drweb32w.exe and the engine target those that
  // hold drweb32.dll, so the 4.32 folder appears in both. The loop link adds no duplicates.
  EXPECT_THAT(search(SearchTarget::Scanner, true),
              UnorderedElementsAre(test::systemPath(dir / "a/drweb->433"), test::systemPath(dir / "b/deep/drweb->432")));
  EXPECT_THAT(search(SearchTarget::Engine, true), UnorderedElementsAre(test::systemPath(dir / "b/deep/drweb->432"),
                                                                       test::systemPath(dir / "c/engine-only->444")));
}

TEST_F(InstallationSearchTest, StopsAfterTheFirstFindOrWhenAsked) {
  // With all off, exactly one line is expected; with the flag already set before the call, none.
  EXPECT_EQ(search(SearchTarget::Scanner, false).size(), 1u);
  std::atomic<bool> stop{true};
  std::vector<std::string> lines;
  searchInstallations(dir.path(), SearchTarget::Scanner, true, stop, [&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(lines.empty());
}

// Only POSIX runs this test, so the expected lines are plain paths with no conversion.
TEST_F(InstallationSearchTest, LinksToFoldersAreNotFollowed) {
  SKIP_ON_WINDOWS(vex::test::NoSymbolicLinks);
  test::ScratchDir elsewhere;
  fs::create_directories(elsewhere / "drweb");
  test::writeFile(elsewhere / "drweb/drweb32w.exe", imageWithVersion(4, 33));
  fs::create_directory_symlink(elsewhere / "drweb", dir / "a/linked");
  fs::create_directory_symlink("/proc", dir / "a/proc");
  EXPECT_THAT(search(SearchTarget::Scanner, true),
              UnorderedElementsAre(dir / "a/drweb->433", dir / "b/deep/drweb->432"));
}

// Only folders on the given file system are entered: with another one, nothing below the root.
TEST_F(InstallationSearchTest, FoldersOfAnotherFileSystemAreNotEntered) {
  // Passing a device number different from the root's means nothing below the root is entered,
  // even though the tree holds installations.
  struct stat root {};
  ASSERT_EQ(::stat(dir.path().c_str(), &root), 0);
  std::atomic<bool> stop{false};
  std::vector<std::string> lines;
  searchInstallationsOn(root.st_dev + 1, dir.path(), SearchTarget::Scanner, true, stop,
                        [&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(lines.empty());
}

#ifdef __linux__
// A real mount beneath the searched folder, where one can be written to without rights: the
// memory file system /dev/shm inside /dev.
TEST(InstallationSearch, StaysOnTheFileSystemOfTheRoot) {
  // The test is skipped unless /dev/shm is a separate, writable file system. mkdtemp gives a
  // unique folder, and both searches finish before it is removed.
  struct stat devices {}, shared {};
  if (::stat("/dev", &devices) != 0 || ::stat("/dev/shm", &shared) != 0 || devices.st_dev == shared.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no writable /dev/shm of its own beneath /dev";
  std::string folder = "/dev/shm/vexbase-search-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  test::writeFile(folder + "/drweb32w.exe", imageWithVersion(4, 33));
  const auto searchOf = [](const std::string& root) {
    std::vector<std::string> lines;
    std::atomic<bool> stop{false};
    searchInstallations(root, SearchTarget::Scanner, true, stop, [&](const std::string& line) { lines.push_back(line); });
    return lines;
  };
  const std::vector<std::string> fromDevices = searchOf("/dev");
  const std::vector<std::string> fromItsOwnRoot = searchOf("/dev/shm");
  fs::remove_all(folder);
  EXPECT_THAT(fromDevices, ::testing::Not(::testing::Contains(folder + "->433")));
  EXPECT_THAT(fromItsOwnRoot, ::testing::Contains(folder + "->433"));
}
#endif

// A folder with nothing in it gives no lines.
TEST_F(InstallationSearchTest, AFolderWithoutInstallationsFindsNothing) {
  fs::create_directories(dir / "empty");
  std::atomic<bool> stop{false};
  std::vector<std::string> lines;
  searchInstallations(dir / "empty", SearchTarget::Scanner, true, stop, [&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(lines.empty());
}

} // namespace
} // namespace vex
