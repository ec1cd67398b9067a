#include "platform/restart_replacement.h"

namespace vex::platform {

// Nothing replaces files while the system starts: the program's own list does it.
bool replaceAtSystemStart(const std::string&, const std::string&) { return false; }

} // namespace vex::platform
