/*
 * Converts UTF-8 text into the console's output code page, so that it shows correctly where the
 * console is not set to UTF-8.
 */
#include "platform/console_text.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vex::platform {

std::string consoleText(std::string_view text) {
  UINT codePage = ::GetConsoleOutputCP();
  if (codePage == 0) codePage = ::GetOEMCP(); // no console yet: the one it will get
  if (codePage == CP_UTF8 || text.empty()) return std::string(text);
  const std::wstring wide = win32::wide(text);
  const int size = static_cast<int>(wide.size());
  // The first call, given no buffer, only measures the bytes needed. The second fills them in. If
  // conversion fails, length is 0 and the result is empty.
  const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), size, converted.data(), length, nullptr, nullptr);
  return converted;
}

} // namespace vex::platform
