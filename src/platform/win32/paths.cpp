#include "platform/paths.h"

#include "platform/win32/owner_only.h"
#include "platform/win32/unique_names.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace vex::platform {
namespace {

bool isDelimiter(char c) { return c == '\\' || c == '/'; }

// The text a Windows call puts into a buffer it was given, the buffer growing while the
// call says it needs more. fill(buffer, size) returns the length written, the size needed
// when the buffer was too small, or 0 on failure.
template <typename Fill> std::wstring filledBuffer(Fill fill) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(std::max<std::size_t>(length + 1, buffer.size() * 2));
  }
}

bool isRealFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// "vexbase" in the user's temporary folder, or a fresh "vexbase-XXXXXX" there when that name
// is taken by something that is not ours. A folder we make lets only us in: %TEMP% may be a
// shared one (C:\Windows\Temp for a service).
std::string computeTempDir() {
  const std::wstring base = filledBuffer([](wchar_t* buffer, DWORD size) { return ::GetTempPathW(size, buffer); });
  if (base.empty()) return {};
  const std::wstring path = base + L"vexbase";
  if (::CreateDirectoryW(path.c_str(), nullptr)) {
    if (win32::makeOwnerOnly(path, true)) return win32::utf8(path) + '\\';
  } else if (::GetLastError() == ERROR_ALREADY_EXISTS && isRealFolder(path) && win32::isOwnedByCurrentUser(path)) {
    return win32::utf8(path) + '\\';
  }
  const std::wstring fresh = win32::createUniqueFolder(base + L"vexbase-");
  if (fresh.empty() || !win32::makeOwnerOnly(fresh, true)) return {};
  return win32::utf8(fresh) + '\\';
}

std::string windowsFolder() {
  return win32::utf8(filledBuffer([](wchar_t* buffer, UINT size) { return ::GetWindowsDirectoryW(buffer, size); }));
}

} // namespace

std::string withTrailingDelimiter(std::string path) {
  if (!path.empty() && !isDelimiter(path.back())) path += PathDelimiter;
  return path;
}

std::string withoutTrailingDelimiter(std::string path) {
  const auto isRoot = [&path] {
    return path.size() == 1 || (path.size() == 3 && path[1] == ':'); // "\" or "C:\"
  };
  while (!path.empty() && isDelimiter(path.back()) && !isRoot())
    path.pop_back();
  return path;
}

std::string programFile() {
  return win32::utf8(
      filledBuffer([](wchar_t* buffer, DWORD size) { return ::GetModuleFileNameW(nullptr, buffer, size); }));
}

std::string programDir() {
  const std::string path = programFile();
  const std::size_t delimiter = path.find_last_of("\\/");
  return delimiter == std::string::npos ? std::string() : path.substr(0, delimiter + 1);
}

std::string winDir() { return withTrailingDelimiter(windowsFolder()); }

std::string systemDir() {
  return withoutTrailingDelimiter(
      win32::utf8(filledBuffer([](wchar_t* buffer, UINT size) { return ::GetSystemDirectoryW(buffer, size); })));
}

std::string rollbackStoreDir() {
  const std::string windows = windowsFolder();
  const std::string drive = windows.size() >= 2 && windows[1] == ':' ? windows.substr(0, 2) : "C:";
  return drive + "\\ruvarozev\\vexbase\\";
}

std::string tempDir() {
  // Decided once: every part of the program must agree on one folder, and a fallback
  // folder must not be made again on each call.
  static const std::string dir = computeTempDir();
  return dir;
}

} // namespace vex::platform
