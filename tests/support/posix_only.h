#pragma once

#include <gtest/gtest.h>

// Ends a test on Windows as skipped, with the reason, where what it checks is POSIX's alone:
// permission bits that forbid the owner, symbolic links (which Wine does not make), names
// Windows does not allow, POSIX paths, a registry kept in a folder.
#ifdef _WIN32
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << (reason)
#else
#define SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

namespace vex::test {

inline constexpr const char* NoPermissionBits = "Windows has no permission bits that keep the owner out";
inline constexpr const char* NoSymbolicLinks = "no symbolic links under Windows without a privilege";
inline constexpr const char* NoSuchNames = "Windows allows no such file names";
inline constexpr const char* PosixPaths = "the cases are POSIX paths";
inline constexpr const char* SystemRegistry =
    "on Windows the registry store is the system's registry, which the cases share";

} // namespace vex::test
