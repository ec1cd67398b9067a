/*
 * Turns the program's arguments into a CommandLine. Options in this build's "--" form are
 * recognised wherever they stand, and every other argument is kept in order: all of them, joined
 * with spaces, are searched for "/go", and only the first decides the old single-dash switches. An
 * option that takes a value uses up the next argument unless that argument starts with "-".
 */
#include "app/command_line.h"

#include "core/text.h"

#include <algorithm>
#include <cctype>

namespace vex {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::vector<std::string> args;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // For ["--export", "-x"] nothing follows, so "--export" is recorded as missingValue and "-x"
    // is read as an argument of its own.
    const bool valueFollows = i + 1 < arguments.size() && !arguments[i + 1].starts_with("-");
    // The value of an option that needs one: the next argument, which is then used up.
    const auto value = [&](std::string& into) {
      // The pre-increment moves the loop past the value, so the value is not read again as an
      // argument.
      if (valueFollows) into = arguments[++i];
      else line.missingValue = argument;
    };
    if (argument == "--help") line.help = true;
    else if (argument == "--headless") line.headless = true;
    else if (argument == "--install-timer") line.installTimer = valueFollows ? arguments[++i] : std::string();
    else if (argument == "--remove-timer") line.removeTimer = true;
    else if (argument == "--export") value(line.exportFile);
    else if (argument == "--import") value(line.importFile);
    else if (argument == "--status") line.status = true;
    else if (argument.starts_with("--")) line.unknownOptions.push_back(argument);
    else args.push_back(argument);
  }
  for (const auto& argument : args) line.commandLine += (line.commandLine.empty() ? "" : " ") + argument;
  // The search is lower-cased and looks for a substring, so "/GO" and "x/gofast" both set go.
  line.go = lower(line.commandLine).find("/go") != std::string::npos;
  // With no plain arguments every single-dash switch stays false.
  if (args.empty()) return line;

  const std::string& first = args.front();
  // Three forms are compared: trimmed and exact, trimmed and lower-cased, and untrimmed but
  // lower-cased. So "-LOG" sets log, "-TRAY" sets nothing, and " -auto" sets nothing, because its
  // blank is never trimmed away.
  const std::string exact(trimBlanks(first));
  const std::string folded = lower(exact);
  const std::string unTrimmedFolded = lower(first);
  line.readMe = exact == "-?";
  line.translit = exact == "-translit";
  line.russian = exact == "-russian";
  line.reset = exact == "-reset";
  line.forum = exact == "-forum";
  line.site = exact == "-site";
  line.dorvin = exact == "-dorvin";
  line.regweb = exact == "-regweb";
  line.tray = exact == "-tray";
  line.first = folded == "-first";
  line.log = folded == "-log";
  line.time = unTrimmedFolded == "-time";
  line.autoLan = unTrimmedFolded == "-auto";
  line.autoHttp = unTrimmedFolded == "-autohttp";
  return line;
}

} // namespace vex
