#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vex {

// What the command line asks for. Only the first argument is examined, each switch with
// its own comparison (trimmed, lower-cased or exact), except "/go", which may stand
// anywhere. "--help" and "--headless" are this build's own and are taken out before.
struct CommandLine {
  std::string commandLine; // all arguments, for the "/go" test
  bool help = false;
  bool headless = false;
  bool readMe = false;   // "-?"
  bool translit = false; // "-translit"
  bool russian = false;  // "-russian"
  bool reset = false;    // "-reset"
  bool forum = false;    // "-forum"
  bool site = false;     // "-site"
  bool dorvin = false;   // "-dorvin"
  bool regweb = false;   // "-regweb"
  bool tray = false;     // "-tray"
  bool first = false;    // "-first"
  bool log = false;      // "-log"
  bool time = false;     // "-time"
  bool autoLan = false;  // "-auto"
  bool autoHttp = false; // "-autohttp"
  bool go = false;       // "/go"
  // This build's own switches that act and end the program, for administrators.
  std::optional<std::string> installTimer; // "--install-timer [HH:MM]"; empty: the default time
  bool removeTimer = false;                // "--remove-timer"
  std::string exportFile;                  // "--export FILE"
  std::string importFile;                  // "--import FILE"
  bool status = false;                     // "--status"
  // A "--" option given without the value it needs.
  std::string missingValue;
  // Arguments in this build's own "--" form that it does not know: a mistyped option, which
  // must not start a program that runs for ever instead.
  std::vector<std::string> unknownOptions;

  // A run nobody may be watching: no box may wait for an answer.
  bool unattended() const { return time || autoLan || autoHttp || go; }
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

} // namespace vex
