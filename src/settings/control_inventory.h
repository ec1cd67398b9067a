#pragma once

#include "settings/control.h"

#include <vector>

namespace vex {

// Every input control of the main window whose state is a setting or goes into the export
// file, in window order, with its initial state.
std::vector<ControlSpec> controlInventory();

} // namespace vex
