/*
 * Tests runningExecutablePaths, which walks a proc-style folder. For each numeric entry it takes
 * the exe link's target with a " (deleted)" suffix dropped, or the comm text without its newline
 * when there is no link. Entries with neither, or with non-numeric names such as self, are
 * skipped. Without an argument it reads the live process table.
 */
#include "platform/processes.h"
#include "platform/test_env.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vex::platform {
namespace {

using ::testing::Contains;
using ::testing::UnorderedElementsAre;

TEST(PlatformProcesses, WalksProcStyleFolder) {
  test::ScratchDir proc;
  auto process = [&](const std::string& pid) {
    const std::string dir = proc / pid;
    mkdir(dir.c_str(), 0755);
    return dir;
  };
  // A link target of over 300 characters must come back whole.
  const std::string longPath = "/opt/" + std::string(300, 'x') + "/tool";
  ASSERT_EQ(symlink("/usr/bin/alpha", (process("100") + "/exe").c_str()), 0);
  ASSERT_EQ(symlink("/opt/beta/beta (deleted)", (process("101") + "/exe").c_str()), 0);
  test::writeFile(process("102") + "/comm", "kworker/0:1\n"); // kernel thread: no exe
  process("103"); // vanished mid-walk
  ASSERT_EQ(symlink(longPath.c_str(), (process("104") + "/exe").c_str()), 0);
  ASSERT_EQ(symlink("/usr/bin/not-a-process", (process("12ab") + "/exe").c_str()), 0);
  // self points at 100; following it would repeat /usr/bin/alpha, which the exact expected list
  // rules out.
  ASSERT_EQ(symlink((proc / "100").c_str(), (proc / "self").c_str()), 0);

  EXPECT_THAT(runningExecutablePaths(proc.path()),
              UnorderedElementsAre("/usr/bin/alpha", "/opt/beta/beta", "kworker/0:1", longPath));
}

TEST(PlatformProcesses, MissingProcFolderGivesNothing) {
  test::ScratchDir scratch;
  EXPECT_TRUE(runningExecutablePaths(scratch / "missing").empty());
}

TEST(PlatformProcesses, LiveListHasThisAndOtherProcesses) {
  // canonical turns /bin/sleep into the path the exe link reports, for example when /bin is a link
  // to /usr/bin.
  const std::string sleepPath = std::filesystem::canonical("/bin/sleep").string();
  pid_t child = 0;
  char arg0[] = "sleep", arg1[] = "30";
  char* argv[] = {arg0, arg1, nullptr};
  // sleep 30 keeps the child alive through the listing; it is killed and reaped right after.
  ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
  // The child shows our own executable until its exec has gone through.
  const std::string exeLink = "/proc/" + std::to_string(child) + "/exe";
  // Up to 200 tries 10 ms apart, about 2 seconds, wait for the exe link to show the sleep binary.
  for (int i = 0; i < 200; ++i) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(exeLink, ignored) == sleepPath)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  const std::vector<std::string> paths = runningExecutablePaths();
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);

  // The test's own process must be listed under its resolved path.
  EXPECT_THAT(paths, Contains(std::filesystem::canonical("/proc/self/exe").string()));
  EXPECT_THAT(paths, Contains(sleepPath));
}

} // namespace
} // namespace vex::platform
