/*
 * Maps Windows error codes to errno values and to Russian messages. ErrnoOfCodes gives the errno
 * closest to common codes, and OwnTexts gives words for codes whose errno text would blur them.
 * Any code in neither table is shown by number, followed by the system's Russian message when one
 * exists. windowsErrorText consults OwnTexts before ErrnoOfCodes, so a code in both, such as
 * ERROR_SHARING_VIOLATION, gets its own words while errnoOf still reports EBUSY for it.
 */
#include "platform/win32/windows_error.h"

#include "core/error_text.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cerrno>
#include <string_view>

namespace vex::platform::win32 {
namespace {

struct ErrnoOfCode {
  DWORD code;
  int errnoCode;
};

// Several codes share one errno. errnoOf and windowsErrorText both take the first row whose code
// matches.
constexpr ErrnoOfCode ErrnoOfCodes[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_BAD_EXE_FORMAT, ENOEXEC},
    {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS},
    {ERROR_NOT_SUPPORTED, ENOTSUP},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_OPERATION_ABORTED, ECANCELED},
    {ERROR_CANCELLED, ECANCELED},
};

// ERROR_ELEVATION_REQUIRED, which mingw-w64's headers leave out: a program that asks for
// administrator rights in its manifest, started without them.
constexpr DWORD ElevationRequired = 740;

// Errors of Windows alone, which the errno words would blur.
struct OwnText {
  DWORD code;
  std::string_view text;
};

constexpr OwnText OwnTexts[] = {
    {ERROR_SHARING_VIOLATION, "файл занят другой программой"},
    {ERROR_LOCK_VIOLATION, "часть файла заблокирована другой программой"},
    {ERROR_NOT_READY, "устройство не готово"},
    {ERROR_INVALID_NAME, "недопустимое имя файла"},
    {ERROR_MOD_NOT_FOUND, "не найден модуль"},
    {ERROR_PROC_NOT_FOUND, "не найдена процедура"},
    {ElevationRequired, "требуются права администратора"},
};

// The system's own words, in Russian only: other languages are not for our user.
std::string russianSystemText(DWORD code) {
  wchar_t* text = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, so the buffer argument is
  // the address of the pointer cast to the pointer type. That text must then be released with
  // LocalFree.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Zero means the system has no Russian message for this code, and the caller then shows the
  // number alone.
  if (length == 0) return {};
  std::wstring words(text, length);
  ::LocalFree(text);
  // System messages end with a period and a line break; stripping them lets the text sit inside a
  // longer sentence. For example, a trailing ".\r\n" loses all three characters, as does any run
  // of trailing spaces.
  while (!words.empty() &&
         (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.' || words.back() == L' '))
    words.pop_back();
  return utf8(words);
}

} // namespace

int errnoOf(unsigned long code) {
  for (const ErrnoOfCode& known : ErrnoOfCodes)
    if (known.code == code) return known.errnoCode;
  return EIO;
}

std::string windowsErrorText(unsigned long code) {
  for (const OwnText& own : OwnTexts)
    if (own.code == code) return std::string(own.text);
  for (const ErrnoOfCode& known : ErrnoOfCodes)
    if (known.code == code) return systemErrorText(known.errnoCode);
  const std::string system = russianSystemText(code);
  // A code N with no Russian message reads as the prefix and N alone. Otherwise ": " and the
  // message follow the number.
  return "ошибка Windows " + std::to_string(code) + (system.empty() ? "" : ": " + system);
}

std::string lastWindowsErrorText() { return windowsErrorText(::GetLastError()); }

// Reads GetLastError before anything else can change it. The false result lets a caller set errno
// and fail in one return statement.
bool failedWithLastError() {
  errno = errnoOf(::GetLastError());
  return false;
}

} // namespace vex::platform::win32
