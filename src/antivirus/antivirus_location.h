#pragma once

#include <string>

namespace vex {

// The bases folder of the installed anti-virus, found by the default rules; empty when none
// is found. The search on this platform arrives with the anti-virus tools; for now no
// installation is ever found, and the user names the folder.
std::string FindAntivirusFolder();

// The version of the installed anti-virus as the update list names it ("433").
std::string DetectAntivirusVersion();

} // namespace vex
