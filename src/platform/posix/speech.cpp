#include "platform/speech.h"

#include <espeak-ng/speak_lib.h>

#include <dlfcn.h>

namespace vex::platform {

namespace {

// espeak-ng and its sound libraries are loaded only when speech is used: most runs never
// speak, and a headless run should not pay for loading them.
struct Espeak {
  Espeak() {
    library = ::dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    bind(initialize, "espeak_Initialize");
    bind(terminate, "espeak_Terminate");
    bind(listVoices, "espeak_ListVoices");
    bind(setVoiceByName, "espeak_SetVoiceByName");
    bind(synth, "espeak_Synth");
  }
  template <typename Function>
  void bind(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(::dlsym(library, name));
    if (!function) loaded = false;
  }

  void* library = nullptr;
  bool loaded = true;
  decltype(&espeak_Initialize) initialize = nullptr;
  decltype(&espeak_Terminate) terminate = nullptr;
  decltype(&espeak_ListVoices) listVoices = nullptr;
  decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
  decltype(&espeak_Synth) synth = nullptr;
};

// Null when the library is missing or lacks a routine.
const Espeak* espeak() {
  static const Espeak loaded;
  return loaded.library && loaded.loaded ? &loaded : nullptr;
}

int initialized(espeak_AUDIO_OUTPUT output) {
  const Espeak* library = espeak();
  return library ? library->initialize(output, 0, nullptr, espeakINITIALIZE_DONT_EXIT) : -1;
}

// espeak-ng lists a voice's languages as a priority byte followed by the language's name,
// the first being its main one.
std::string mainLanguage(const espeak_VOICE& voice) {
  return voice.languages && voice.languages[0] != '\0' ? std::string(voice.languages + 1) : std::string();
}

// The voices are listed without a sound device: that is opened only when one is chosen.
std::vector<InstalledVoice> installedVoices() {
  std::vector<InstalledVoice> voices;
  const espeak_VOICE** list = espeak()->listVoices(nullptr);
  for (; list && *list; ++list)
    if ((*list)->name) voices.push_back({(*list)->name, mainLanguage(**list)});
  return voices;
}

} // namespace

// Never espeak_Terminate once the sound output is open: espeak-ng waits there for its audio
// thread, which may never answer (seen with nothing spoken yet, and without a sound
// device), and a program that must end would hang. The process's exit frees the engine.
SpeechEngine::~SpeechEngine() = default;

std::vector<InstalledVoice> SpeechEngine::voices() {
  if (m_mode == Mode::None)
    m_mode = initialized(AUDIO_OUTPUT_SYNCHRONOUS) > 0 ? Mode::Listing : Mode::Failed;
  return m_mode == Mode::Listing || m_mode == Mode::Playback ? installedVoices() : std::vector<InstalledVoice>{};
}

bool SpeechEngine::select(std::size_t index) {
  const std::vector<InstalledVoice> listed = voices();
  if (index >= listed.size()) return false;
  if (m_mode == Mode::Listing) {
    // Without an audio thread yet, ending the listing engine is safe.
    espeak()->terminate();
    m_mode = initialized(AUDIO_OUTPUT_PLAYBACK) > 0 ? Mode::Playback : Mode::Failed;
  }
  m_ready = m_mode == Mode::Playback && espeak()->setVoiceByName(listed[index].name.c_str()) == EE_OK;
  return m_ready;
}

bool SpeechEngine::speak(const std::string& text) {
  return m_ready && espeak()->synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                   nullptr) == EE_OK;
}

SpeechEngine& speechEngine() {
  static SpeechEngine engine;
  return engine;
}

} // namespace vex::platform
