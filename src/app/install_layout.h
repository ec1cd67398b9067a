#pragma once

#include <string>

namespace vex {

// Where the program finds what it brings. From its build folder, or on Windows, everything is
// beside the program; installed as <prefix>/bin/vexbase, its data is in <prefix>/share/vexbase/
// and its window's library in <prefix>/lib/vexbase/.
struct InstallLayout {
  std::string dataDir;    // rlat.tab, readme.txt, data/; with a trailing delimiter
  std::string libraryDir; // the window's library; with a trailing delimiter
};

// The layout of a program in programDir (with a trailing delimiter): beside it when a "data"
// folder is there, installed when the prefix above it has the data folder, beside it
// otherwise (so that what is missing is looked for, and named, in the program's folder).
InstallLayout installLayoutOf(const std::string& programDir);

// The layout of the running program.
InstallLayout installLayout();

} // namespace vex
