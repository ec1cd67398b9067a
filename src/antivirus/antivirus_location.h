#pragma once

#include "platform/registry_store.h"

#include <string>

namespace vex {

// The bases folder of the installed anti-virus, found by the default rules; empty when none
// is found. The rules look for the Windows anti-virus's resident monitor and its standard
// folder, neither of which a Linux system has: here the user names the folder or finds it
// with the drive search of the paths page.
std::string FindAntivirusFolder();

// The version of the installed anti-virus as the update list names it ("433"): the last of
// the version keys the anti-virus keeps in the registry, without its dots, three characters;
// "433" when there is none.
std::string DetectAntivirusVersion(const platform::RegistryStore& registry);

} // namespace vex
