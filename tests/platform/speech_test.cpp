#include "platform/speech.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

// Listing the voices opens no sound device; nothing is spoken here.
TEST(SpeechEngine, ListsTheInstalledVoicesAndRefusesToSpeakWithoutOne) {
  platform::SpeechEngine engine;
  EXPECT_FALSE(engine.voices().empty());
  EXPECT_FALSE(engine.speak("тишина"));
  EXPECT_FALSE(engine.select(engine.voices().size()));
}

} // namespace
} // namespace vex
