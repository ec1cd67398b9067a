#include "platform/processes.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <tlhelp32.h>

namespace vex::platform {
namespace {

// The full path of a process's program file; empty when the process cannot be asked (one
// of the system's own, or gone already).
std::wstring imagePath(DWORD processId) {
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return {};
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = static_cast<DWORD>(path.size());
    if (::QueryFullProcessImageNameW(process, 0, path.data(), &length)) break;
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) {
      length = 0;
      break;
    }
    path.resize(path.size() * 2);
  }
  ::CloseHandle(process);
  path.resize(length);
  return path;
}

} // namespace

std::vector<std::string> runningExecutablePaths() {
  std::vector<std::string> paths;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return paths;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    // The idle process has no program file and no name worth a path.
    if (entry.th32ProcessID == 0) continue;
    const std::wstring path = imagePath(entry.th32ProcessID);
    paths.push_back(win32::utf8(path.empty() ? entry.szExeFile : path));
  }
  ::CloseHandle(snapshot);
  return paths;
}

} // namespace vex::platform
