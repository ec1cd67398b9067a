/*
 * Asks Windows to move the staged file over the target at the next system start; true when the
 * request was recorded.
 */
#include "platform/restart_replacement.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vex::platform {

bool replaceAtSystemStart(const std::string& staged, const std::string& target) {
  return ::MoveFileExW(win32::wide(staged).c_str(), win32::wide(target).c_str(),
                       MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != 0;
}

} // namespace vex::platform
