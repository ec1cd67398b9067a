#pragma once

#include "platform/test_env.h"
#include "support/scratch_dir.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vex::test {

// A stand-in for NetworkManager's nmcli, put first on PATH while alive. It lists the
// connections of its "active" file, takes a hung-up connection out of that file (unless
// made stuck), says which Bluetooth profiles are DUN, and records every call, one line per
// call with each argument followed by "|".
class FakeNmcli {
public:
  FakeNmcli() {
    mkdir(m_bin.c_str(), 0755);
    const std::string state = m_state.path();
    writeFile(m_bin + "/nmcli",
              "#!/bin/sh\n"
              "state='" + state + "'\n"
              "for a in \"$@\"; do printf '%s|' \"$a\"; done >> \"$state/calls\"\n"
              "echo >> \"$state/calls\"\n"
              "if [ -e \"$state/broken\" ]; then echo 'Error: NetworkManager is not running.' >&2; exit 8; fi\n"
              "case \"$*\" in\n"
              "'-t -f NAME,TYPE,DEVICE connection show --active') cat \"$state/active\" ;;\n"
              "'-g bluetooth.type connection show id '*)\n"
              "  if grep -qxF \"$6\" \"$state/dun\"; then echo dun; else echo panu; fi ;;\n"
              "'--wait 0 connection down id '*)\n"
              "  [ -e \"$state/stuck\" ] && exit 0\n"
              "  grep -vF \"$6:\" \"$state/active\" > \"$state/active.new\"\n"
              "  mv \"$state/active.new\" \"$state/active\" ;;\n"
              "*) exit 2 ;;\n"
              "esac\n");
    chmod((m_bin + "/nmcli").c_str(), 0755);
    setActive("");
    writeFile(m_state / "dun", "");
  }

  // Lines of `nmcli -t -f NAME,TYPE,DEVICE connection show --active`.
  void setActive(const std::string& lines) { writeFile(m_state / "active", lines); }
  std::string active() const { return readFile(m_state / "active"); }
  void setDunProfiles(const std::string& names) { writeFile(m_state / "dun", names); }
  void makeStuck() { writeFile(m_state / "stuck", ""); }
  void makeBroken() { writeFile(m_state / "broken", ""); }

  std::vector<std::string> calls() const {
    if (!exists(m_state / "calls")) return {};
    std::vector<std::string> lines;
    const std::string text = readFile(m_state / "calls");
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
      end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

private:
  ScratchDir m_state;
  std::string m_bin = m_state / "bin";
  ScopedEnv m_path{"PATH", m_bin + ":" + processPath()};

  static std::string processPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
  }
};

// The calls the fake records for each request.
inline const std::string ListCall = "-t|-f|NAME,TYPE,DEVICE|connection|show|--active|";
inline std::string downCall(const std::string& name) { return "--wait|0|connection|down|id|" + name + "|"; }
inline std::string dunCall(const std::string& name) {
  return "-g|bluetooth.type|connection|show|id|" + name + "|";
}

} // namespace vex::test
