// The recording program of the Windows tests: records the arguments it receives, its own path
// first, exactly as the C run-time splits its command line, each as UTF-8 followed by NUL, in
// "<its own path>.argv"; before that, how its window was to show (the show-window value, -1
// when none was given) and its console title in "<its own path>.window", the same way. Each
// is written aside and renamed, so a reader never sees half a record.
#include <windows.h>

#include <string>

namespace {

std::string utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  return result;
}

bool writeRecord(const std::wstring& path, const std::string& record) {
  const std::wstring part = path + L".part";
  const HANDLE file = ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete = ::WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) &&
                        written == record.size();
  ::CloseHandle(file);
  return complete && ::MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring self(32768, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  STARTUPINFOW startup{};
  ::GetStartupInfoW(&startup);
  const int show = startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : -1;
  const std::string window = std::to_string(show) + '\0' + (startup.lpTitle ? utf8(startup.lpTitle) : "") + '\0';
  std::string arguments;
  for (int i = 0; i < argc; ++i) arguments += utf8(argv[i]) + '\0';
  return writeRecord(self + L".window", window) && writeRecord(self + L".argv", arguments) ? 0 : 2;
}
