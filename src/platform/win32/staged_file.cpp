#include "platform/staged_file.h"

#include "platform/staged_names.h"
#include "platform/win32/owner_only.h"
#include "platform/win32/unique_names.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace vex::platform {
namespace {

using win32::failedWithLastError;
using win32::wide;

bool isDelimiter(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring withoutTrailingDelimiter(std::wstring path) {
  while (path.size() > 1 && isDelimiter(path.back()) && path[path.size() - 2] != L':')
    path.pop_back();
  return path;
}

// The folder of a path, "." for a bare name. A root keeps its delimiter: "C:" alone would be
// the current folder of drive C.
std::wstring folderOf(const std::wstring& path) {
  const auto delimiter = path.find_last_of(L"\\/");
  if (delimiter == std::wstring::npos) return L".";
  const bool root = delimiter == 0 || (delimiter == 2 && path[1] == L':');
  return path.substr(0, root ? delimiter + 1 : delimiter);
}

std::wstring nameOf(const std::wstring& path) {
  const auto delimiter = path.find_last_of(L"\\/");
  return delimiter == std::wstring::npos ? path : path.substr(delimiter + 1);
}

std::wstring inFolder(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() || isDelimiter(folder.back()) ? folder + name : folder + L'\\' + name;
}

bool isLinkOrFolder(DWORD attributes) { return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT); }

// Calls visit for every entry of the folder but "." and "..".
void forEachEntry(const std::wstring& folder, const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileExW(inFolder(folder, L"*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") visit(entry);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
}

// Deletes a file even when it is read-only: a staged file may carry its source's attribute.
bool deleteFile(const std::wstring& path) {
  if (::DeleteFileW(path.c_str())) return true;
  return ::GetLastError() == ERROR_ACCESS_DENIED && ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) &&
         ::DeleteFileW(path.c_str());
}

// Removes a folder with everything in it. Links inside (junctions, symbolic links) are
// removed themselves; what they lead to is left alone.
bool removeTree(const std::wstring& folder) {
  bool removed = true;
  forEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
    const std::wstring path = inFolder(folder, entry.cFileName);
    const bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool isLink = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    if (isFolder && !isLink)
      removed = removeTree(path) && removed;
    else
      removed = (isFolder ? ::RemoveDirectoryW(path.c_str()) != 0 : deleteFile(path)) && removed;
  });
  return ::RemoveDirectoryW(folder.c_str()) && removed;
}

HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

// Opens an existing entry with the access asked for, sharing it with everyone; folders too.
HANDLE openExisting(const std::wstring& path, DWORD access) {
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Runs call on the entry opened with the access asked for; false (errno set) when either fails.
bool onOpened(const std::wstring& path, DWORD access, BOOL (*call)(HANDLE)) {
  const HANDLE handle = openExisting(path, access);
  if (handle == INVALID_HANDLE_VALUE) return failedWithLastError();
  const bool done = call(handle) || failedWithLastError();
  ::CloseHandle(handle);
  return done;
}

// Whether this process may create entries in the folder: opening it for that checks the
// right as a creation would.
bool mayAddFiles(const std::wstring& folder) {
  const HANDLE handle = openExisting(folder, FILE_ADD_FILE);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

bool sameBytes(HANDLE file, std::string_view bytes) {
  std::string held(bytes.size() + 1, '\0'); // one more, to see that the file ends there
  DWORD total = 0;
  for (DWORD got = 1; got > 0 && total < held.size(); total += got) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(held.size() - total, 1u << 30));
    if (!::ReadFile(file, held.data() + total, wanted, &got, nullptr)) return false;
  }
  return total == bytes.size() && std::string_view(held.data(), total) == bytes;
}

} // namespace

std::optional<std::string> createStagingFolder(const std::string& folder, std::string_view role, bool shared) {
  const std::wstring base = withoutTrailingDelimiter(wide(folder));
  const std::wstring made = win32::createUniqueFolder(base + wide(detail::StagedSuffix) + wide(role) + L"-");
  if (made.empty()) return std::nullopt;
  // A new folder takes the access list of the one it is in: that is the shared form.
  if (!shared && !win32::makeOwnerOnly(made, true)) {
    ::RemoveDirectoryW(made.c_str());
    return std::nullopt;
  }
  return win32::utf8(made);
}

std::vector<std::string> removeLeftoverStagingFolders(const std::string& folder) {
  const std::wstring base = withoutTrailingDelimiter(wide(folder));
  const std::wstring parent = folderOf(base);
  const std::string folderName = win32::utf8(nameOf(base));
  std::vector<std::string> removed;
  forEachEntry(parent, [&](const WIN32_FIND_DATAW& entry) {
    const bool isRealFolder =
        (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    const std::wstring path = inFolder(parent, entry.cFileName);
    if (isRealFolder && detail::isStagingFolderName(win32::utf8(entry.cFileName), folderName) && removeTree(path))
      removed.push_back(win32::utf8(path));
  });
  return removed;
}

std::vector<std::string> removeLeftoverStagedFiles(const std::string& folder) {
  std::vector<std::string> removed;
  const std::wstring base = wide(folder);
  forEachEntry(base, [&](const WIN32_FIND_DATAW& entry) {
    const std::wstring path = inFolder(base, entry.cFileName);
    if (!isLinkOrFolder(entry.dwFileAttributes) && detail::isStagedName(win32::utf8(entry.cFileName)) &&
        deleteFile(path))
      removed.push_back(win32::utf8(path));
  });
  return removed;
}

StagedFile::~StagedFile() {
  const int saved = errno; // callers read errno after a failure that led here
  if (m_fd >= 0) ::_close(m_fd);
  if (!m_committed && !m_staged.empty()) deleteFile(wide(m_staged));
  errno = saved;
}

bool StagedFile::create() {
  const std::wstring target = wide(m_target);
  const std::wstring prefix = inFolder(folderOf(target), L"." + nameOf(target) + wide(detail::StagedSuffix));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring path = prefix + win32::randomNamePart();
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      return failedWithLastError();
    }
    m_staged = win32::utf8(path);
    // The descriptor owns the handle from here on: closing it closes both.
    m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (m_fd >= 0) return true;
    ::CloseHandle(file);
    errno = EMFILE;
    return false;
  }
  errno = EEXIST;
  return false;
}

bool StagedFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handleOf(m_fd), data, piece, &written, nullptr)) return failedWithLastError();
    data += written;
    size -= written;
  }
  return true;
}

// The attributes that say something about a file's use; the rest belong to its storage.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

bool StagedFile::copyStampsFrom(const std::string& source) {
  WIN32_FILE_ATTRIBUTE_DATA stamps{};
  if (!::GetFileAttributesExW(wide(source).c_str(), GetFileExInfoStandard, &stamps)) return failedWithLastError();
  FILE_BASIC_INFO info{}; // zero times are left as they are
  const auto time = [](const FILETIME& value) {
    LARGE_INTEGER number{};
    number.LowPart = value.dwLowDateTime;
    number.HighPart = static_cast<LONG>(value.dwHighDateTime);
    return number;
  };
  info.LastAccessTime = time(stamps.ftLastAccessTime);
  info.LastWriteTime = time(stamps.ftLastWriteTime);
  info.FileAttributes =
      (stamps.dwFileAttributes & KeptAttributes) ? stamps.dwFileAttributes & KeptAttributes : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(handleOf(m_fd), FileBasicInfo, &info, sizeof info) || failedWithLastError();
}

// Windows has no permission bits. No bits for group and others become an access list for
// this user alone; with some, the file keeps the list it inherits from its folder, which is
// how Windows shares files. The owner's write bit becomes the read-only attribute, set after
// the list (Wine derives that attribute from the access a new list grants).
bool StagedFile::setMode(unsigned mode) {
  if ((mode & 077) == 0 && !win32::makeOwnerOnly(wide(m_staged), false)) return failedWithLastError();
  FILE_BASIC_INFO info{};
  if (!::GetFileInformationByHandleEx(handleOf(m_fd), FileBasicInfo, &info, sizeof info)) return failedWithLastError();
  const DWORD others = info.FileAttributes & KeptAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
  const DWORD attributes = (mode & 0200) ? others : others | FILE_ATTRIBUTE_READONLY;
  info = FILE_BASIC_INFO{}; // zero times are left as they are
  info.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(handleOf(m_fd), FileBasicInfo, &info, sizeof info) || failedWithLastError();
}

bool StagedFile::commit() {
  if (!::FlushFileBuffers(handleOf(m_fd))) return failedWithLastError();
  const int fd = m_fd;
  m_fd = -1;
  if (::_close(fd) != 0) return false;
  if (!moveIntoPlace(m_staged, m_target)) return false;
  m_committed = true;
  return true;
}

// A file that would be replaced must not be read-only (MoveFileEx refuses to replace it), must
// let us delete it, and its folder must let us create the sibling; the content is compared
// through the same handle that proved the right to delete.
bool holdsAlready(const std::string& path, std::string_view bytes, bool ownerOnly) {
  const std::wstring file = wide(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) || isLinkOrFolder(data.dwFileAttributes) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ||
      ((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow) != bytes.size())
    return false;
  if ((ownerOnly && !win32::isOwnerOnly(file)) || !mayAddFiles(folderOf(file))) return false;
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool same = sameBytes(handle, bytes);
  ::CloseHandle(handle);
  return same;
}

// Flushing needs a handle open for writing.
bool flushFile(const std::string& path) { return onOpened(wide(path), GENERIC_WRITE, ::FlushFileBuffers); }

// Write-through: the rename is on disk when the call returns, so no flush of the folder is
// needed after it.
bool moveIntoPlace(const std::string& source, const std::string& target) {
  return ::MoveFileExW(wide(source).c_str(), wide(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         failedWithLastError();
}

// Windows flushes a whole volume for administrators only. For anyone else the files directly
// in the folder (or the file) that path names are flushed one by one: what was written there
// is what the callers need on disk.
bool flushFileSystemOf(const std::string& path) {
  const std::wstring entry = wide(path);
  wchar_t mountPoint[MAX_PATH];
  wchar_t volume[MAX_PATH];
  if (::GetVolumePathNameW(entry.c_str(), mountPoint, MAX_PATH) &&
      ::GetVolumeNameForVolumeMountPointW(mountPoint, volume, MAX_PATH) &&
      onOpened(withoutTrailingDelimiter(volume), GENERIC_WRITE, ::FlushFileBuffers))
    return true;
  const DWORD attributes = ::GetFileAttributesW(entry.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failedWithLastError();
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return flushFile(path);
  bool flushed = true;
  forEachEntry(entry, [&](const WIN32_FIND_DATAW& found) {
    if (!isLinkOrFolder(found.dwFileAttributes))
      flushed = onOpened(inFolder(entry, found.cFileName), GENERIC_WRITE, ::FlushFileBuffers) && flushed;
  });
  return flushed;
}

// The names renamed into the folder are on disk already (moveIntoPlace writes through);
// what is left to tell is whether the folder is there.
bool syncFolder(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(wide(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failedWithLastError();
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
  errno = ENOTDIR;
  return false;
}

} // namespace vex::platform
