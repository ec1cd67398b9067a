// Replacement at the next system start, which Windows writes down in the registry.
#include "platform/restart_replacement.h"

#include "support/scratch_dir.h"
#include "support/win32/pending_renames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vex::platform {
namespace {

// Windows takes the replacement (Wine, like an administrator's Windows, grants it), writes
// the pair down and leaves both files as they are until the system starts.
TEST(ReplaceAtSystemStart, TheSystemWritesDownThePair) {
  test::forgetPendingRenames();
  test::ScratchDir dir;
  test::writeFile(dir / "drweb32.dll", "old engine");
  test::writeFile(dir / "drweb32.ne$", "new engine");
  EXPECT_TRUE(replaceAtSystemStart(dir / "drweb32.ne$", dir / "drweb32.dll"));
  EXPECT_EQ(test::readFile(dir / "drweb32.dll"), "old engine");
  EXPECT_EQ(test::readFile(dir / "drweb32.ne$"), "new engine");
  EXPECT_EQ(test::pendingRenames(), (std::vector<std::string>{test::pendingRenamePath(dir / "drweb32.ne$"),
                                                             "!" + test::pendingRenamePath(dir / "drweb32.dll")}));
  test::forgetPendingRenames();
}

} // namespace
} // namespace vex::platform
