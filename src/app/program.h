#pragma once

namespace vex {

// The process entry: the switches that act before any window, the one-copy rule, then the
// window (loaded from its library) or, with no display, the agent without one.
int runProgram(int argc, char** argv);

} // namespace vex
