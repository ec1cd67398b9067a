#include "platform/speech.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vex {
namespace {

// Listing the voices opens no sound device; nothing is spoken here.
TEST(SpeechEngine, ListsTheInstalledVoicesAndRefusesToSpeakWithoutOne) {
  platform::SpeechEngine engine;
  EXPECT_FALSE(engine.voices().empty());
  EXPECT_FALSE(engine.speak("тишина"));
  EXPECT_FALSE(engine.select(engine.voices().size()));
}

// The program's default voice: espeak-ng-data holds it along with its other voices.
TEST(SpeechEngine, ListsTheRussianVoiceWithItsLanguage) {
  platform::SpeechEngine engine;
  const std::vector<platform::InstalledVoice> voices = engine.voices();
  if (voices.empty()) GTEST_SKIP() << "espeak-ng-data is not installed";
  EXPECT_NE(std::find(voices.begin(), voices.end(), platform::InstalledVoice{"Russian", "ru"}),
            voices.end());
}

} // namespace
} // namespace vex
