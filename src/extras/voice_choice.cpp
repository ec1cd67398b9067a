/*
 * Picks and labels speech voices. russianVoice returns the position of the first voice whose
 * language is "ru". voiceItems uses that position, or a name match that ignores letter case, to
 * append the mark to list entries. chosenVoice resolves a stored name or index and falls back to
 * russianVoice, or to 0.
 */
#include "extras/voice_choice.h"

#include "translit/cp1251.h"

#include <algorithm>

namespace vex {

std::optional<std::size_t> russianVoice(const std::vector<platform::InstalledVoice>& voices) {
  const auto found = std::find_if(voices.begin(), voices.end(),
                                  [](const platform::InstalledVoice& voice) { return voice.language == "ru"; });
  if (found == voices.end()) return std::nullopt;
  return static_cast<std::size_t>(found - voices.begin());
}

std::vector<std::string> voiceItems(const std::vector<platform::InstalledVoice>& voices, const std::string& mark) {
  const std::optional<std::size_t> russian = russianVoice(voices);
  std::vector<std::string> items;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    // Comparing i with the optional is true only when the optional holds i. With no Russian voice,
    // only the name test can mark an entry.
    const bool recommended =
        i == russian || lowerCp1251Letters(voices[i].name).find("digalo russian") != std::string::npos;
    items.push_back(recommended ? voices[i].name + mark : voices[i].name);
  }
  return items;
}

std::size_t chosenVoice(const std::vector<platform::InstalledVoice>& voices, const std::string& name, int index) {
  if (!name.empty()) {
    const auto named = std::find_if(voices.begin(), voices.end(),
                                    [&name](const platform::InstalledVoice& voice) { return voice.name == name; });
    // A stored name that is not found does not fall back to the index. It goes straight to the
    // Russian default below.
    if (named != voices.end()) return static_cast<std::size_t>(named - voices.begin());
  } else if (index >= 0 && static_cast<std::size_t>(index) < voices.size()) {
    return static_cast<std::size_t>(index);
  }
  // The result is 0 even for an empty list, so the list must not be empty.
  return russianVoice(voices).value_or(0);
}

} // namespace vex
