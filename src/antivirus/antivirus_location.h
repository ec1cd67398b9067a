#pragma once

#include <string>

namespace vex {

// The bases folder of the installed anti-virus, found by the default rules; empty when none
// is found. The rules look for the Windows anti-virus's resident monitor and its standard
// folder, neither of which a Linux system has: here the user names the folder or finds it
// with the drive search of the paths page.
std::string FindAntivirusFolder();

// The version of the installed anti-virus as the update list names it ("433").
std::string DetectAntivirusVersion();

} // namespace vex
