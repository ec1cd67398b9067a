#pragma once

#include "platform/system_clock.h"

#include <optional>
#include <string>

namespace vex::test {

// Reads the real clock and records what it is told to set: a test machine's clock is never
// set. With a refusal it answers as a program without the right to set the clock.
class RecordingClock : public platform::SystemClock {
public:
  bool setUtc(double seconds, std::string& error) override {
    if (!refusal.empty()) {
      error = refusal;
      return false;
    }
    set = seconds;
    return true;
  }
  std::optional<double> set;
  std::string refusal;
};

} // namespace vex::test
