#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vex::platform {

// One voice of the speech engine.
struct InstalledVoice {
  std::string name;
  // The main language the voice speaks, as the engine names it ("ru", "en-us"; on Windows
  // the ISO 639 name of the voice's first language: "ru", "en").
  std::string language;
  bool operator==(const InstalledVoice&) const = default;
};

// Text to speech through SAPI 5 on Windows, espeak-ng elsewhere. Tests put a recording engine
// in its place: a test machine must never speak aloud.
class SpeechEngine {
public:
  virtual ~SpeechEngine();
  // The installed voices, in the engine's order.
  virtual std::vector<InstalledVoice> voices();
  // Opens the sound output with the voice at that place of the list; false when it fails.
  virtual bool select(std::size_t index);
  // Hands the text over to be spoken and returns at once; false without a selected voice or
  // when the engine refuses the text.
  virtual bool speak(const std::string& text);

private:
#ifdef _WIN32
  // The SAPI voice (an ISpVoice) speaking with the selected voice; null before a selection.
  void* m_voice = nullptr;
#else
  // Listing: initialised without sound output; Playback: the sound output is open.
  enum class Mode { None, Listing, Playback, Failed };
  Mode m_mode = Mode::None;
  bool m_ready = false;
#endif
};

SpeechEngine& speechEngine();

} // namespace vex::platform
