#include "platform/restart_replacement.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace vex::platform {
namespace {

#ifdef _WIN32
// Windows takes the replacement (Wine, like an administrator's Windows, grants it) and keeps
// both files as they are until the system starts.
TEST(ReplaceAtSystemStart, TheSystemTakesTheReplacement) {
  test::ScratchDir dir;
  test::writeFile(dir / "drweb32.dll", "old engine");
  test::writeFile(dir / "drweb32.ne$", "new engine");
  EXPECT_TRUE(replaceAtSystemStart(dir / "drweb32.ne$", dir / "drweb32.dll"));
  EXPECT_EQ(test::readFile(dir / "drweb32.dll"), "old engine");
  EXPECT_EQ(test::readFile(dir / "drweb32.ne$"), "new engine");
}
#endif

} // namespace
} // namespace vex::platform
