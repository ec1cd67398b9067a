/*
 * No console to attach to here; debug text goes to standard output.
 */
#include "platform/console.h"

#include <iostream>

namespace vex::platform {

void useParentConsole() {}

std::ostream& debugConsole() { return std::cout; }

} // namespace vex::platform
