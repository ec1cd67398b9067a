#pragma once

#include <array>
#include <string_view>

namespace vex {

// The radio group "tray" decides when the window hides to the tray instead of being
// minimised, closed or shown at start. -1 (nothing selected) and unknown indexes behave as
// mode 0: never hide.
inline constexpr int TrayModeCount = 6;

// The group's item captions, by index.
inline constexpr std::array<std::string_view, TrayModeCount> TrayModeCaptions = {
    "Никогда не сворачиваться",
    "При минимизации",
    "При закрытии программы",
    "При минимизации и закрытии",
    "При запуске и закрытии",
    "При запуске, закрытии и минимизации",
};

// The tray menu's exit and an unattended run both mean "really minimise / really exit".
bool hidesOnMinimise(int trayMode, bool exitRequested, bool automationRun);
bool hidesOnClose(int trayMode, bool exitRequested, bool automationRun);
// The first paint; "-tray" hides in every mode. An unattended run still starts hidden.
bool hidesAtFirstPaint(int trayMode, bool startInTray, bool exitRequested);

} // namespace vex
