#include "platform/power.h"

#include "platform/win32/privilege.h"
#include "platform/win32/windows_error.h"

#include <windows.h>

#include <powrprof.h>

namespace vex::platform {

bool PowerSwitch::switchOff(PowerOffMode mode, bool force, std::string& error) {
  // Every way of switching off needs the privilege, even for a user who holds it.
  if (!win32::enablePrivilege(SE_SHUTDOWN_NAME)) {
    error = "нет права выключать компьютер: " + win32::lastWindowsErrorText();
    return false;
  }
  bool done = false;
  switch (mode) {
  case PowerOffMode::PowerOff:
    done =
        ::ExitWindowsEx(EWX_POWEROFF | (force ? EWX_FORCE : 0), SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_FLAG_PLANNED);
    break;
  // Windows no longer asks programs before sleeping, so force changes nothing there.
  case PowerOffMode::Hibernate: done = ::SetSuspendState(TRUE, force, FALSE); break;
  case PowerOffMode::Standby: done = ::SetSuspendState(FALSE, force, FALSE); break;
  }
  if (!done) error = "система не выключила компьютер: " + win32::lastWindowsErrorText();
  return done;
}

PowerSwitch& powerSwitch() {
  static PowerSwitch power;
  return power;
}

} // namespace vex::platform
