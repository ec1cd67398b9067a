#pragma once

#include <string>

namespace vex::platform {

enum class PowerOffMode { PowerOff, Hibernate, Standby };

// Switching the computer off: through ExitWindowsEx and SetSuspendState on Windows, systemd's
// logind elsewhere. Tests put a recording switch in its place: a test machine must never be
// switched off.
class PowerSwitch {
public:
  virtual ~PowerSwitch() = default;
  // force: do not wait for the programs that hold the power-off up (logind's inhibitors; on
  // Windows programs are closed without being asked to save). False, with the reason in
  // error, when the system refused.
  virtual bool switchOff(PowerOffMode mode, bool force, std::string& error);
};

PowerSwitch& powerSwitch();

} // namespace vex::platform
