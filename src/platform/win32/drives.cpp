/*
 * Lists the drive letters Windows reports as fixed, removable or optical drives and picks out
 * those of one kind. Every other type is left out, so a network share never appears.
 */
#include "platform/drives.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cwchar>
#include <optional>

namespace vex::platform {
namespace {

std::optional<DriveKind> kindOf(const wchar_t* root) {
  switch (::GetDriveTypeW(root)) {
  case DRIVE_FIXED: return DriveKind::Fixed;
  case DRIVE_REMOVABLE: return DriveKind::Removable;
  case DRIVE_CDROM: return DriveKind::Optical;
  default: return std::nullopt; // network, RAM disk, or nothing there
  }
}

} // namespace

std::vector<MountedDrive> mountedDrives() {
  std::vector<MountedDrive> drives;
  // "A:\", "C:\", ... each ended by a NUL, the list by another.
  std::wstring roots(::GetLogicalDriveStringsW(0, nullptr), L'\0');
  // The first call returned the size needed, its final NUL included. A result that no longer fits
  // means drives appeared in between, and the list then comes back empty.
  const DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data());
  if (length == 0 || length >= roots.size()) return drives;
  // The loop stops at the empty string that the second NUL forms.
  for (const wchar_t* root = roots.c_str(); *root; root += std::wcslen(root) + 1)
    if (const auto kind = kindOf(root)) drives.push_back({win32::utf8(root), *kind});
  return drives;
}

std::vector<std::string> drivesOfKind(DriveKind kind) {
  std::vector<std::string> roots;
  for (const MountedDrive& drive : mountedDrives())
    if (drive.kind == kind) roots.push_back(drive.mountPoint);
  return roots;
}

std::vector<std::string> fixedDrives() { return drivesOfKind(DriveKind::Fixed); }

} // namespace vex::platform
