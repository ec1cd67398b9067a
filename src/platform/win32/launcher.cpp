#include "platform/launcher.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

namespace vex::platform {
namespace {

// Starts the program, found as Windows finds the first word of a command line (the
// program's folder, the current folder, the system folders, PATH), with the arguments
// joined into the command line the program splits back, its window shown as asked. No
// handles are inherited. Null (the last error set) when it could not be started.
HANDLE startProcess(const std::vector<std::string>& argv, const WindowShow& show) {
  if (argv.empty()) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::wstring commandLine = win32::wide(joinCommandLine(argv));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show.hidden ? SW_HIDE : show.showMode);
  std::wstring title = win32::wide(show.title);
  if (!title.empty()) startup.lpTitle = title.data();
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return nullptr;
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

constexpr const char* TextViewer = "notepad.exe";

} // namespace

bool startDetached(const std::vector<std::string>& argv, const WindowShow& show) {
  const HANDLE process = startProcess(argv, show);
  if (!process) return false;
  ::CloseHandle(process);
  return true;
}

int runAndWait(const std::vector<std::string>& argv, const WindowShow& show) {
  const HANDLE process = startProcess(argv, show);
  if (!process) return -1;
  DWORD code = 0;
  const bool ended = ::WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return ended ? static_cast<int>(code & 0x7FFFFFFF) : -1;
}

bool openTextFile(const std::string& path) { return startDetached({TextViewer, path}); }

bool showTextFile(const std::string& path, std::string& whyNot) {
  if (openTextFile(path)) return true;
  whyNot = std::string("не запускается ") + TextViewer + ": " + win32::lastWindowsErrorText();
  return false;
}

bool openUrl(const std::string& url) {
  // The shell's handlers may be COM objects; a thread that has COM already keeps its own.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", win32::wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // Values above 32 mean success.
  return result > 32;
}

} // namespace vex::platform
