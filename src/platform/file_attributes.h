#pragma once

#include <string>

namespace vex::platform {

// The read-only attribute of a file or folder: FILE_ATTRIBUTE_READONLY on Windows, the
// owner's write permission elsewhere. Clearing it on an entry that is already writable
// succeeds. A link is left alone: its
// target is not ours to change.
bool isReadOnly(const std::string& path);
bool clearReadOnly(const std::string& path);
bool setReadOnly(const std::string& path);

} // namespace vex::platform
