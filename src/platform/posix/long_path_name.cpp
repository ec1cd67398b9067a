#include "platform/long_path_name.h"

namespace vex::platform {

// POSIX file systems keep one name per entry.
std::string longPathName(const std::string& path) { return path; }

} // namespace vex::platform
