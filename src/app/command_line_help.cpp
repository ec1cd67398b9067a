#include "app/command_line_help.h"

#include "core/build_info.h"
#include "platform/paths.h"

namespace vex {

std::string commandLineHelp() {
  const std::string settings = platform::winDir();
  const std::string program = platform::programDir();
  return std::string(build::ApplicationTitle) + " " + build::ShortBuildStamp +
         " - keeps Dr.Web anti-virus bases up to date.\n"
         "\n"
         "Usage: vexbase [SWITCH]   (only the first argument is examined; \"/go\" anywhere)\n"
         "\n"
         "  -?          open readme.txt and exit\n"
         "  -translit   show every text in Latin letters\n"
         "  -russian    never transliterate this run\n"
         "  -reset      ask, then delete vexbase.ini (settings back to defaults)\n"
         "  -tray       start hidden in the tray\n"
         "  -first      first-run greeting\n"
         "  -log        open the log file and exit\n"
         "  -time       synchronise the clock, then exit\n"
         "  -auto       update from the LAN folder, then exit\n"
         "  -autohttp   update from the internet, then exit\n"
         "  /go         what \"webgo\" says (started by the anti-virus in place of its updater)\n"
         "  -site, -dorvin, -regweb, -forum   open a web page and exit\n"
         "  --headless  run without a window (also when there is no display)\n"
         "  --help      this text\n"
         "\n"
         "Exit codes: 0 success (also nothing new), 1 the run failed or a signal cut it short,\n"
         "            2 wrong command line, 3 another copy is running.\n"
         "SIGTERM or Ctrl+C stops the running operation, saves the settings and exits.\n"
         "\n"
         "Settings: " + settings + "vexbase.ini, with the time server list\n"
         "          " + settings + "time-servers.vexbase; when \"keep the settings in the\n"
         "          program folder\" is chosen, both live in " + program + " instead.\n"
         "Log:      vexbase.log beside the settings, unless the report page names another file.\n"
         "Temporary files: " + platform::tempDir() + "\n";
}

} // namespace vex
