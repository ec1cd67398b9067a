// Drive letters as the system reports them (Wine's C: and Z: under test.sh).
#include "platform/drives.h"

#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vex::platform {
namespace {

TEST(WindowsDrives, LettersInOrderWithTheSystemsKinds) {
  const std::vector<MountedDrive> drives = mountedDrives();
  ASSERT_FALSE(drives.empty());
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::string& root = drives[i].mountPoint;
    SCOPED_TRACE(root);
    ASSERT_EQ(root.size(), 3u);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(root[0])));
    EXPECT_EQ(root.substr(1), ":\\");
    if (i > 0) {
      EXPECT_LT(drives[i - 1].mountPoint, root);
    }
    const UINT type = ::GetDriveTypeW(win32::wide(root).c_str());
    EXPECT_EQ(drives[i].kind == DriveKind::Fixed, type == DRIVE_FIXED);
    EXPECT_EQ(drives[i].kind == DriveKind::Optical, type == DRIVE_CDROM);
    EXPECT_EQ(drives[i].kind == DriveKind::Removable, type == DRIVE_REMOVABLE);
  }
}

TEST(WindowsDrives, TheWindowsDriveIsAFixedDisk) {
  wchar_t windows[MAX_PATH];
  ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 2u);
  const std::string root = win32::utf8(std::wstring(windows, 2)) + "\\";
  const std::vector<std::string> fixed = fixedDrives();
  EXPECT_NE(std::find(fixed.begin(), fixed.end(), root), fixed.end());
  EXPECT_EQ(fixed, drivesOfKind(DriveKind::Fixed));
  for (const std::string& drive : fixed) EXPECT_TRUE(std::filesystem::is_directory(drive)) << drive;
}

// The letters the system has but which are no local disk (network shares, letters with
// nothing behind them) stay out.
TEST(WindowsDrives, OnlyLocalDisksAndMedia) {
  const DWORD letters = ::GetLogicalDrives();
  std::size_t local = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!(letters & (1u << (letter - 'A')))) continue;
    const std::wstring root = {static_cast<wchar_t>(letter), L':', L'\\'};
    const UINT type = ::GetDriveTypeW(root.c_str());
    local += type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
  }
  EXPECT_EQ(mountedDrives().size(), local);
}

} // namespace
} // namespace vex::platform
