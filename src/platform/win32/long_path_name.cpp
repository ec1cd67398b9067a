/*
 * Expands a path's short 8.3 components into their long names with GetLongPathNameW, growing the
 * buffer as needed.
 */
#include "platform/long_path_name.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vex::platform {

std::string longPathName(const std::string& path) {
  const std::wstring shortForm = win32::wide(path);
  std::wstring longForm(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetLongPathNameW(shortForm.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    // Zero means failure, as for a path that does not exist. The caller then gets its own path
    // back unchanged.
    if (length == 0) return path;
    if (length < longForm.size()) return win32::utf8(std::wstring_view(longForm.data(), length));
    longForm.resize(length); // the size it needs, its terminator included
  }
}

} // namespace vex::platform
