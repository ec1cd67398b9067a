/*
 * Opens, creates, reads and writes files through Windows handles while handing callers C runtime
 * descriptors. Once a handle has become a descriptor, the descriptor owns it, so closeFile
 * releases both. Reads give explicit offsets, while writes go on from the handle's current
 * position. Failures are reported as Russian text in the optional failure string.
 */
#include "platform/file_descriptor.h"

#include "platform/system_error_text.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>

namespace vex::platform {

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most one ReadFile or WriteFile call is given.
constexpr std::size_t LargestPiece = 1u << 30;

// An unknown descriptor gives an invalid handle, and the ReadFile or WriteFile call on it then
// fails.
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

void setFailure(std::string* failure, const std::string& text) {
  if (failure) *failure = text;
}

// The handle, owned from now on by a C runtime descriptor; the handle is closed when there
// is none.
int descriptorOf(HANDLE handle, int flags, std::string* failure) {
  // This can fail when the runtime's descriptor table is full. Closing the handle here means the
  // caller, who receives -1, has nothing left to release.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    setFailure(failure, nativeErrorText(ERROR_TOO_MANY_OPEN_FILES));
    CloseHandle(handle);
  }
  return fd;
}

} // namespace

std::optional<OpenedFile> openForReading(const std::string& path, std::string* failure) {
  const HANDLE handle = CreateFileW(win32::wide(path).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    setFailure(failure, nativeErrorText(static_cast<int>(GetLastError())));
    return std::nullopt;
  }
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; pipes and devices do.
  LARGE_INTEGER size{};
  // The size is read while the handle is still ours, so a failure here can close it directly.
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    setFailure(failure, "это не обычный файл");
    CloseHandle(handle);
    return std::nullopt;
  }
  const int fd = descriptorOf(handle, _O_RDONLY, failure);
  if (fd < 0) return std::nullopt;
  return OpenedFile{fd, static_cast<std::uint64_t>(size.QuadPart)};
}

int createNewFile(const std::string& path, std::string* failure) {
  // CREATE_NEW fails on anything in the file's place, a link included, and never follows it.
  const HANDLE handle = CreateFileW(win32::wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    setFailure(failure, nativeErrorText(static_cast<int>(GetLastError())));
    return -1;
  }
  return descriptorOf(handle, 0, failure);
}

bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    // Each piece names its own offset, split into low and high halves. For example, 0x100000010
    // gives Offset 0x10 and OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // Pieces are capped at 1 GiB so the count fits in a DWORD. Zero bytes read means the file
    // ended early, which counts as failure rather than looping forever.
    if (!ReadFile(handleOf(fd), out, static_cast<DWORD>(std::min(size, LargestPiece)), &got, &at) || got == 0)
      return false;
    out += got;
    offset += got;
    size -= got;
  }
  return true;
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    DWORD put = 0;
    // A write that moves nothing is treated as failure so the loop cannot spin.
    if (!WriteFile(handleOf(fd), in, static_cast<DWORD>(std::min(size, LargestPiece)), &put, nullptr) || put == 0)
      return false;
    in += put;
    size -= put;
  }
  return true;
}

// This closes the handle as well, since the descriptor owns it.
bool closeFile(int fd) { return _close(fd) == 0; }

} // namespace vex::platform
