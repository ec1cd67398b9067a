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
  std::atomic<bool> terminationRequested{false}; // SIGTERM/SIGINT: stop, then exit; no new work

  // Stop as the Stop button does, and for good: a run that starts later stops at once.
  void requestTermination() {
    terminationRequested = true;
    stopRequested = true;
  }
  // A run's fresh start; a termination asked for meanwhile still holds.
  void clearStop() {
    stopRequested = false;
    if (terminationRequested) stopRequested = true;
  }
};

// Marks a long operation for its lifetime and puts back the value it found, as operations
// that call one another expect.
class BusyFlag {
public:
  explicit BusyFlag(AppState& state) : m_state(state), m_previous(state.updateInProgress.exchange(true)) {}
  ~BusyFlag() { m_state.updateInProgress = m_previous; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

private:
  AppState& m_state;
  bool m_previous;
};

} // namespace vex
