#pragma once

#include "platform/registry_store.h"

#include <string>
#include <vector>

namespace vex {

// The bases folder of the installed anti-virus, with its trailing delimiter, found by the
// default rules; empty when none is found. The folder of a running resident monitor
// ("SPIDER.EXE", "SPIDERNT.EXE") that holds "drweb32.dll", in its long form; else the standard
// folder "\program files\drweb\" on the drive of the Windows folder when it holds the
// scanner. A Linux system has neither: there the user names the folder or finds it with the
// drive search of the paths page.
std::string FindAntivirusFolder();
// The same rules over the given running programs' paths and Windows folder.
std::string findAntivirusFolderIn(const std::vector<std::string>& runningPrograms, const std::string& windowsFolder);

// The version of the installed anti-virus as the update list names it ("433"): the last of
// the version keys the anti-virus keeps in the registry, without its dots, three characters;
// "433" when there is none.
std::string DetectAntivirusVersion(const platform::RegistryStore& registry);

} // namespace vex
