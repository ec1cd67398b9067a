#pragma once

#include <ostream>

namespace vex::platform {

// A windowed Windows program has no console of its own: started from a command prompt, its
// standard output and error go to that prompt's console, in UTF-8 while the program runs.
// Nothing changes where they are redirected, nor on other systems.
void useParentConsole();

// Where the debug echo goes: standard output; on Windows a console window of the program's
// own ("Vexbase Console "), opened on first use when the program has none.
std::ostream& debugConsole();

} // namespace vex::platform
