#include "platform/file_attributes.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vex::platform {
namespace {

// The entry's own attributes (a link's, not its target's); INVALID_FILE_ATTRIBUTES when it
// cannot be read.
DWORD attributesOf(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool isLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

bool changeReadOnly(const std::string& path, bool readOnly) {
  const std::wstring wide = win32::wide(path);
  const DWORD attributes = attributesOf(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (isLink(attributes)) return true;
  if (((attributes & FILE_ATTRIBUTE_READONLY) != 0) == readOnly) return true;
  // FILE_ATTRIBUTE_NORMAL is only valid alone: an entry left without other attributes gets it.
  const DWORD others = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
  const DWORD changed = readOnly ? others | FILE_ATTRIBUTE_READONLY : others;
  return ::SetFileAttributesW(wide.c_str(), changed == 0 ? FILE_ATTRIBUTE_NORMAL : changed) != 0;
}

} // namespace

bool isReadOnly(const std::string& path) {
  const DWORD attributes = attributesOf(win32::wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !isLink(attributes) && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool clearReadOnly(const std::string& path) { return changeReadOnly(path, false); }
bool setReadOnly(const std::string& path) { return changeReadOnly(path, true); }

} // namespace vex::platform
