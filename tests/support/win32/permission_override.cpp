#include "support/scratch_dir.h"

namespace vex::test {

// Windows has no right to override file permissions that a test could drop; the tests that
// need one are POSIX-only.
WithoutPermissionOverride::WithoutPermissionOverride() = default;
WithoutPermissionOverride::~WithoutPermissionOverride() = default;

} // namespace vex::test
