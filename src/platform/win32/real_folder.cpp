#include "platform/real_folder.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vex::platform {

std::optional<VolumeId> volumeOf(const std::string& path) {
  // No access rights are asked for: only the file system's information is read.
  const HANDLE handle =
      CreateFileW(win32::wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return static_cast<VolumeId>(info.dwVolumeSerialNumber);
}

bool isRealFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A folder that is no reparse point lies on its parent's volume; the volume is still asked,
// so a walk given another volume enters nothing.
bool isRealFolderOn(const std::string& path, VolumeId volume) { return isRealFolder(path) && volumeOf(path) == volume; }

} // namespace vex::platform
