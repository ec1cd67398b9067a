#pragma once

#include "platform/file_descriptor.h"

#include <optional>
#include <string>

namespace vex::platform {

// Opens the regular file `relative` ("/" between its parts) below `folder` for reading.
// Nothing when the way there leaves the folder at any step, through ".." or a link (a
// junction or any other reparse point on Windows), or when it is not a regular file. The
// check and the open are one: a link swapped in meanwhile cannot lead elsewhere.
std::optional<OpenedFile> openInsideFolder(const std::string& folder, const std::string& relative);

} // namespace vex::platform
