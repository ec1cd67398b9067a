#pragma once

#include <string>

namespace vex {

// What "vexbase --help" prints: the switches, and where settings, logs and temporary
// files live on this machine.
std::string commandLineHelp();

} // namespace vex
