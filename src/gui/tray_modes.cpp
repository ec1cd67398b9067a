/*
 * Turns the tray mode index into three hide decisions. Indexes outside 0 to 5 match no listed
 * value and so never hide.
 */
#include "gui/tray_modes.h"

namespace vex {

bool hidesOnMinimise(int trayMode, bool exitRequested, bool automationRun) {
  if (exitRequested || automationRun)
    return false;
  return trayMode == 1 || trayMode == 3 || trayMode == 5;
}

bool hidesOnClose(int trayMode, bool exitRequested, bool automationRun) {
  if (exitRequested || automationRun)
    return false;
  // Modes 2 to 5 all hide on close. For example, mode 4 hides on close and at start but is not in
  // the minimise list.
  return trayMode >= 2 && trayMode <= 5;
}

bool hidesAtFirstPaint(int trayMode, bool startInTray, bool exitRequested) {
  if (exitRequested)
    return false;
  return startInTray || trayMode == 4 || trayMode == 5;
}

} // namespace vex
