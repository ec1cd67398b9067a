#pragma once

#include <string>
#include <vector>

namespace vex::test {

struct ToolOutput {
  int exitCode = -1;
  std::string text; // standard output and error together
};

// Runs a program (no shell between) and waits for it. A Windows test under Wine runs a Linux
// tool (named by a Unix path or a bare name) through the peer broker.
ToolOutput runTool(const std::vector<std::string>& arguments);

} // namespace vex::test
