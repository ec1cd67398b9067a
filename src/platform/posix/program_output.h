#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vex::platform {

// Runs a program with its arguments (looked up on PATH, no shell) and gives what it printed
// on standard output; nothing when it could not be started or did not end with exit code 0.
// Its standard error is dropped: a system tool's complaints mean "no answer" to the caller.
// A program still running after the deadline (a tool waiting on a stuck D-Bus) is killed
// and gives no answer either, so the caller is never held up longer.
std::optional<std::string> programOutput(const std::vector<std::string>& argv,
                                         std::chrono::milliseconds deadline = std::chrono::seconds(5));

} // namespace vex::platform
