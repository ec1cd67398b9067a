#pragma once

#include "settings/settings.h"

namespace vex {

// Normalises the folder, address and number settings before they are used or saved:
// trailing delimiters on folders, whole numbers in the number edits (their defaults when
// they hold none), and an update address with its scheme and final slash.
void Syntax(Settings& settings);

// The update address as Syntax leaves it.
std::string normalizedUpdateAddress(std::string address);

} // namespace vex
