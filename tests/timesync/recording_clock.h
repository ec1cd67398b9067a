#pragma once

#include "platform/system_clock.h"

#include <optional>
#include <string>

namespace vex::test {

// Reads the real clock and records what it is told to set: a test machine's clock is never
// set. With a refusal it answers as a program without the right to set the clock; with a
// service it reports that service as keeping the clock, where the real one would ask the system.
class RecordingClock : public platform::SystemClock {
public:
  bool setUtc(double seconds, bool mayAskUser, std::string& error) override {
    askedUser = mayAskUser;
    if (!refusal.empty()) {
      error = refusal;
      return false;
    }
    set = seconds;
    return true;
  }
  std::string timeService() const override { return service; }
  std::optional<double> set;
  std::optional<bool> askedUser;
  std::string refusal;
  std::string service;
};

} // namespace vex::test
