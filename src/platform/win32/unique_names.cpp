#include "platform/win32/unique_names.h"

#include <windows.h>

#include <mutex>
#include <random>

namespace vex::platform::win32 {

std::wstring randomNamePart() {
  static constexpr wchar_t Letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mutex mutex;
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(Letters) - 2);
  std::wstring part(6, L'\0');
  const std::lock_guard lock(mutex);
  for (wchar_t& letter : part)
    letter = Letters[pick(generator)];
  return part;
}

std::wstring createUniqueFolder(const std::wstring& prefix) {
  // Names taken by others are skipped; a hundred taken in a row means something else is wrong.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring path = prefix + randomNamePart();
    if (::CreateDirectoryW(path.c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

} // namespace vex::platform::win32
