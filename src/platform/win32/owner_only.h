#pragma once

#include <string>

namespace vex::platform::win32 {

// Windows' counterpart of a mode 0600 file or 0700 folder: an access list of its own, not
// inherited from the folder above, that lets in only this user and the system itself. A
// folder's entries inherit it. False (the last error set) when it cannot be given.
bool makeOwnerOnly(const std::wstring& path, bool folder);
// True when the entry's access list is such a list: protected from inheritance, allowing no
// one but this user and the system.
bool isOwnerOnly(const std::wstring& path);
// True when this user (or the owner its new files get, such as the administrators of an
// elevated session) owns the entry.
bool isOwnedByCurrentUser(const std::wstring& path);

} // namespace vex::platform::win32
