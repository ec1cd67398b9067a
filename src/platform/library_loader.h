#pragma once

#include <string>

namespace vex::platform {

// Loads a library of the program's own, kept loaded for the rest of the process, and finds
// one routine in it. Null, with the reason in error, when either fails.
void* loadLibrarySymbol(const std::string& file, const char* symbol, std::string& error);

} // namespace vex::platform
