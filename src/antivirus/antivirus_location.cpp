#include "antivirus/antivirus_location.h"

namespace vex {

std::string FindAntivirusFolder() { return {}; }

// The version the update lists of this anti-virus generation carry.
std::string DetectAntivirusVersion() { return "433"; }

} // namespace vex
