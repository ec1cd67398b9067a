#pragma once

#include "core/ui_port.h"

#include <chrono>
#include <cstdint>

namespace vex {

// The progress bar and the byte count of the status bar for the transfers of one request:
// one file shows its own size and count; several at once show their sum, so the bar neither
// jumps between files nor flickers.
class TransferProgress {
public:
  enum class Shown { OneFile, Together };
  TransferProgress(UiPort& ui, Shown shown) : m_ui(ui), m_shown(shown) {}
  ~TransferProgress();
  TransferProgress(const TransferProgress&) = delete;
  TransferProgress& operator=(const TransferProgress&) = delete;

  // A transfer's body begins with this many bytes announced (0: unknown).
  void bodyBegins(std::int64_t expected);
  void received(std::int64_t bytes);
  // A transfer has its whole file: the final count is shown.
  void fileDone();
  // A failed transfer's share comes out of the sum before it is tried again.
  void withdraw(std::int64_t expected, std::int64_t received);

private:
  void show(bool final);

  using Clock = std::chrono::steady_clock;
  UiPort& m_ui;
  Shown m_shown;
  bool m_barShown = false;
  std::int64_t m_expected = 0;
  std::int64_t m_received = 0;
  std::int64_t m_lastShown = -1;
  Clock::time_point m_shownAt;
};

} // namespace vex
