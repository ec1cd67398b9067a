#include "platform/library_loader.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <windows.h>

namespace vex::platform {
namespace {

// Why a library that could not be opened failed, in words the user can act on.
std::string loadFailure(const std::wstring& file, DWORD code) {
  if (::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return win32::lastWindowsErrorText();
  switch (code) {
  case ERROR_MOD_NOT_FOUND: return "библиотеке недостает других библиотек, нужных ей для работы";
  case ERROR_BAD_EXE_FORMAT: return "файл не загружается как библиотека: он поврежден или собран для другой системы";
  default: return "файл не загружается как библиотека: " + win32::windowsErrorText(code);
  }
}

} // namespace

void* loadLibrarySymbol(const std::string& file, const char* symbol, std::string& error) {
  const std::wstring path = win32::wide(file);
  // The libraries ours needs are looked for beside it first, as the program's own are.
  const HMODULE library = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) {
    error = loadFailure(path, ::GetLastError());
    return nullptr;
  }
  void* found = reinterpret_cast<void*>(::GetProcAddress(library, symbol));
  if (!found) error = "в библиотеке нет функции " + std::string(symbol);
  return found;
}

} // namespace vex::platform
