#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vex::platform {

// Runs a program with its arguments (looked up on PATH, no shell) and gives what it printed
// on standard output; nothing when it could not be started or did not end with exit code 0.
// Its standard error is dropped: a system tool's complaints mean "no answer" to the caller.
std::optional<std::string> programOutput(const std::vector<std::string>& argv);

} // namespace vex::platform
