/*
 * Checks hasDefaultRoute against route-table files. A table counts only when it has a default
 * route that is up. A missing, unreadable or header-only table, or a folder, gives false.
 */
#include "platform/network.h"
#include "platform/test_env.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vex::platform {
namespace {

TEST(PlatformRoute, DefaultRouteFromRouteTable) {
  test::ScratchDir scratch;
  const std::string unreadable = scratch / "route";
  test::writeFile(unreadable, test::readFile(test::platformFixture("route_default_up.txt")));
  // Mode 0 makes this copy unreadable while it keeps the same contents as a table that does give
  // true.
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);

  struct Case {
    std::string table;
    bool expected;
  };
  const Case cases[] = {
      {test::platformFixture("route_default_up.txt"), true},
      {test::platformFixture("route_default_last.txt"), true},
      {test::platformFixture("route_no_default.txt"), false},
      {test::platformFixture("route_default_down.txt"), false},
      {test::platformFixture("route_header_only.txt"), false},
      {unreadable, false},
      {scratch / "missing", false},
      {scratch.path(), false}, // a folder opens, but yields no lines
  };
  // As root the unreadable table would still be read.
  test::WithoutPermissionOverride asOrdinaryUser;
  // Each case passes only a table path, so the same call covers good tables and failures to read.
  for (const Case& c : cases)
    EXPECT_EQ(hasDefaultRoute(c.table), c.expected) << c.table;
}

} // namespace
} // namespace vex::platform
