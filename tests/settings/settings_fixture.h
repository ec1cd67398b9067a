#pragma once

#include "settings/control_inventory.h"
#include "settings/key_table.h"
#include "settings/settings.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vex {

inline void PrintTo(const ControlState& s, std::ostream* os) {
  *os << "{checked " << s.checked << ", text \"" << s.text << "\", items [";
  for (const auto& item : s.items) *os << '"' << item << "\" ";
  *os << "], index " << s.itemIndex << ", time " << s.time.hour << ':' << s.time.minute << ':'
      << s.time.second << "}";
}

} // namespace vex

namespace vex::test {

// The window's real controls in their initial state, and a load context whose outside
// answers (system proxy, anti-virus folder) the test sets.
class SettingsFixture : public ::testing::Test {
protected:
  SettingsFixture() {
    context.settingsDir = dir.path() + "/";
    context.dataDir = dir.path() + "/program/";
    context.userName = "ivan";
    context.detectAntivirusVersion = [] { return std::string("433"); };
  }

  Settings freshSettings() const {
    return Settings(controlInventory());
  }

  ScratchDir dir;
  LoadContext context;
  Settings settings = freshSettings();
};

} // namespace vex::test
