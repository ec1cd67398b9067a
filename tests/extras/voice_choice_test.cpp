#include "extras/voice_choice.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

using Voices = std::vector<platform::InstalledVoice>;

// The window's tests open voices from a list that has a Russian one; these are the lists
// without it, and the marks.
TEST(VoiceChoice, WithoutARussianVoiceTheFirstIsOpened) {
  const Voices voices = {{"Afrikaans", "af"}, {"Russian (Latvia)", "ru-lv"}, {"Ukrainian", "uk"}};
  struct Case {
    const char* name;
    int index;
    std::size_t chosen;
  } cases[] = {{"", -1, 0}, {"Russian", -1, 0}, {"", 7, 0}, {"Ukrainian", 0, 2}, {"", 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(chosenVoice(voices, c.name, c.index), c.chosen) << c.name << " " << c.index;
  EXPECT_EQ(russianVoice(voices), std::nullopt);
}

TEST(VoiceChoice, TheRussianVoiceAndDigalosAreMarked) {
  const Voices voices = {
      {"DIGALO RUSSIAN Nicolai", ""}, {"Digalo English", "en"}, {"Русский", "ru"}, {"Russian", "ru"}};
  EXPECT_EQ(voiceItems(voices, " (rec)"),
            (std::vector<std::string>{"DIGALO RUSSIAN Nicolai (rec)", "Digalo English", "Русский (rec)", "Russian"}));
}

} // namespace
} // namespace vex
