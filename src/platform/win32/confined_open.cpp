#include "platform/confined_open.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vex::platform {

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
public:
  explicit Handle(HANDLE handle) : m_handle(handle) {}
  ~Handle() {
    if (isOpen()) CloseHandle(m_handle);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return m_handle; }
  bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }

private:
  HANDLE m_handle;
};

// Where the handle really leads, links and mounted folders resolved ("\\?\C:\...").
std::wstring finalPath(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

} // namespace

// The file is opened first and its real path checked afterwards, on the open handle: what
// is checked is what is read. Links along the way that stay inside the folder are allowed; a
// link, junction or other reparse point as the file itself is not opened through.
std::optional<OpenedFile> openInsideFolder(const std::string& folder, const std::string& relative) {
  // A colon names a drive or an alternate stream of a file: neither is a catalog file.
  if (relative.find(':') != std::string::npos) return std::nullopt;
  const Handle root(CreateFileW(win32::wide(folder).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!root.isOpen()) return std::nullopt;
  std::wstring rootPath = finalPath(root.get());
  if (rootPath.empty()) return std::nullopt;
  if (rootPath.back() != L'\\') rootPath += L'\\';

  std::wstring path = win32::wide(folder);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += win32::wide(relative);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  Handle file(CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.isOpen() || GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return std::nullopt;
  const std::wstring filePath = finalPath(file.get());
  if (filePath.size() <= rootPath.size() || filePath.compare(0, rootPath.size(), rootPath) != 0) return std::nullopt;

  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY);
  if (fd < 0) return std::nullopt;
  file.release();
  return OpenedFile{fd, (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
}

} // namespace vex::platform
