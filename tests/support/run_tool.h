#pragma once

#include <string>
#include <vector>

namespace vex::test {

struct ToolOutput {
  int exitCode = -1;
  std::string text; // standard output and error together
};

// Runs a program (no shell between) and waits for it.
ToolOutput runTool(const std::vector<std::string>& arguments);

} // namespace vex::test
