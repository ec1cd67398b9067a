#pragma once

#include "platform/speech.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vex {

// Appended, through Translit, to the recommended voices in the list.
inline constexpr const char* RecommendedMark = " (рекомендуется)";

// The Russian voice: the first whose main language is Russian. Found by its language, not
// by its place, which changes with every engine version that lists more voices.
std::optional<std::size_t> russianVoice(const std::vector<platform::InstalledVoice>& voices);

// The voices as the list shows them: the Russian voice, and every voice whose name holds
// "digalo russian" in any letter case, with the mark appended.
std::vector<std::string> voiceItems(const std::vector<platform::InstalledVoice>& voices, const std::string& mark);

// The voice start-up opens, from a list that is not empty: the one of the stored name;
// without a name (a file of an older version), the one at the stored place; otherwise (a
// name no longer installed, a place beyond the list, no choice yet) the Russian voice, or
// the first voice when none speaks Russian.
std::size_t chosenVoice(const std::vector<platform::InstalledVoice>& voices, const std::string& name, int index);

} // namespace vex
