#pragma once

#include <atomic>

namespace vex {

// Process-wide flags that long operations, the window and the server threads share.
struct AppState {
  std::atomic<bool> updateInProgress{false}; // a long operation runs: a second one, the
                                             // scheduler and closing are refused
  std::atomic<bool> stopRequested{false};    // the Stop button; loops poll it
  std::atomic<bool> automationRun{false};    // an unattended run: closing really exits
  std::atomic<bool> exitRequested{false};    // the tray menu's exit: closing really exits
  std::atomic<bool> hiddenInTray{false};     // the window is hidden, the tray icon shown
};

} // namespace vex
