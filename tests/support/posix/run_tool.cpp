/*
 * Runs a program through popen with each argument single-quoted, so the shell splits and expands
 * nothing, and gathers its merged output and exit code.
 */
#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdio>

namespace vex::test {
namespace {

std::string shellQuoted(const std::string& argument) {
  std::string quoted = "'";
  // Each quote ends the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

} // namespace

ToolOutput runTool(const std::vector<std::string>& arguments) {
  // With exec the shell becomes the program, so pclose reports the program's own status.
  std::string command = "exec";
  for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
  command += " 2>&1";
  ToolOutput output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.text.append(buffer, n);
  const int status = pclose(pipe);
  // A program ended by a signal reports -1, the same as a failed popen.
  output.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

} // namespace vex::test
