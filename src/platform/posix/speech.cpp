#include "platform/speech.h"

#include <espeak-ng/speak_lib.h>

namespace vex::platform {

namespace {

// The voices are listed without a sound device: that is opened only when one is chosen.
std::vector<std::string> installedVoices() {
  std::vector<std::string> names;
  const espeak_VOICE** list = espeak_ListVoices(nullptr);
  for (; list && *list; ++list)
    if ((*list)->name) names.emplace_back((*list)->name);
  return names;
}

} // namespace

// Never espeak_Terminate once the sound output is open: espeak-ng waits there for its audio
// thread, which may never answer (seen with nothing spoken yet, and without a sound
// device), and a program that must end would hang. The process's exit frees the engine.
SpeechEngine::~SpeechEngine() = default;

std::vector<std::string> SpeechEngine::voices() {
  if (m_mode == Mode::None)
    m_mode = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) > 0 ? Mode::Listing
                                                                                                     : Mode::Failed;
  return m_mode == Mode::Listing || m_mode == Mode::Playback ? installedVoices() : std::vector<std::string>{};
}

bool SpeechEngine::select(std::size_t index) {
  const std::vector<std::string> names = voices();
  if (index >= names.size()) return false;
  if (m_mode == Mode::Listing) {
    // Without an audio thread yet, ending the listing engine is safe.
    espeak_Terminate();
    m_mode = espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, espeakINITIALIZE_DONT_EXIT) > 0 ? Mode::Playback
                                                                                                  : Mode::Failed;
  }
  m_ready = m_mode == Mode::Playback && espeak_SetVoiceByName(names[index].c_str()) == EE_OK;
  return m_ready;
}

bool SpeechEngine::speak(const std::string& text) {
  return m_ready && espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                 nullptr) == EE_OK;
}

SpeechEngine& speechEngine() {
  static SpeechEngine engine;
  return engine;
}

} // namespace vex::platform
