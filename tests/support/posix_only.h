#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Ends a test on Windows as skipped, with the reason, where what it checks is POSIX's alone:
// permission bits that forbid the owner, symbolic links (which Wine does not make), names
// Windows does not allow, POSIX paths, a registry kept in a folder.
#ifdef _WIN32
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << (reason)
#else
#define SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

// Ends a test as skipped where Wine behaves otherwise than Windows, which the test describes.
#ifdef _WIN32
#define SKIP_UNDER_WINE(reason)                                                                                        \
  if (vex::test::runningUnderWine()) GTEST_SKIP() << (reason)
#else
#define SKIP_UNDER_WINE(reason) static_cast<void>(0)
#endif

namespace vex::test {

inline constexpr const char* NoPermissionBits = "Windows has no permission bits that keep the owner out";
inline constexpr const char* NoSymbolicLinks = "no symbolic links under Windows without a privilege";
inline constexpr const char* NoSuchNames = "Windows allows no such file names";
inline constexpr const char* PosixPaths = "the cases are POSIX paths";
inline constexpr const char* NoDatagramRefusals =
    "Wine does not report a datagram refused by the peer's system, which Windows reports at once";
inline constexpr const char* NoEditorVariables =
    "Windows shows text files in Notepad: $VISUAL, $EDITOR, terminals and xdg-open are POSIX's";
inline constexpr const char* NoPrivateAuthorities =
    "Wine's Schannel checks no certificate against an authority file, which Windows 8 and later do";
inline constexpr const char* SystemRegistry =
    "on Windows the registry store is the system's registry, which the cases share";

#ifdef _WIN32
// Whether the test runs under Wine rather than Windows.
bool runningUnderWine();
#endif

// The names this system lets a file have: all on POSIX; on Windows those without the characters
// it forbids (< > : " | ? *).
inline std::vector<std::string> namesThisSystemAllows(std::vector<std::string> names) {
#ifdef _WIN32
  std::erase_if(names, [](const std::string& name) { return name.find_first_of("<>:\"|?*") != std::string::npos; });
#endif
  return names;
}

} // namespace vex::test
