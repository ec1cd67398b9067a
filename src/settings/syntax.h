#pragma once

#include "settings/settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Normalises the folder, address and number settings before they are used or saved:
// trailing delimiters on folders, whole numbers in the number edits (their defaults when
// they hold none), and an update address with its scheme and final slash.
void Syntax(Settings& settings);

// The mirrors an update address field lists, separated by ";" (one address is a list of one),
// each normalised; blank entries are left out.
std::vector<std::string> updateMirrors(std::string_view addresses);

} // namespace vex
