/*
 * Splits a command line into arguments and joins arguments back into one line. Outside quotes,
 * blanks and tabs separate arguments; quotes toggle quoting and are dropped. Backslashes are
 * literal except in a run directly before a quote.
 */
#include "platform/launcher.h"

namespace vex::platform {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, inArgument = false;
  for (std::size_t i = 0; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    if (c == '\\') {
      std::size_t backslashes = 0;
      while (i < commandLine.size() && commandLine[i] == '\\') ++backslashes, ++i;
      const bool beforeQuote = i < commandLine.size() && commandLine[i] == '"';
      // A run before a quote is halved, and an odd run escapes the quote: \\\" gives \" inside the
      // argument. With no quote following, the backslashes are kept as they are.
      current.append(beforeQuote ? backslashes / 2 : backslashes, '\\');
      if (beforeQuote && backslashes % 2 == 1)
        current += '"';
      else
        --i; // the quote, or whatever follows, is read on its own
      inArgument = true;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && isSeparator(c)) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

std::string joinCommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line += ' ';
    // Only an empty argument, or one holding a blank, tab or quote, is quoted, so "" stands for an
    // empty argument.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
      line += arg;
      continue;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : arg) {
      if (c == '\\') {
        ++backslashes;
      } else {
        // Backslashes before a quote are doubled, and the quote gets one of its own.
        if (c == '"') line.append(backslashes + 1, '\\');
        backslashes = 0;
      }
      line += c;
    }
    line.append(backslashes, '\\'); // before the closing quote
    line += '"';
  }
  return line;
}

} // namespace vex::platform
