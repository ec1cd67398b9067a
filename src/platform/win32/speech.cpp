#include "platform/speech.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <sapi.h>
#include <sphelper.h>

#include <cwchar>
#include <memory>

namespace vex::platform {
namespace {

struct Releaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface> using ComRef = std::unique_ptr<Interface, Releaser>;

// SAPI is a COM server: the calling thread must have COM. A thread that has it already, in
// either model (the window's thread does), is as good; it is never undone, as the engine
// lives as long as the process.
bool comReady() {
  const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE;
}

// The installed voices' tokens, in the order of their category.
std::vector<ComRef<ISpObjectToken>> voiceTokens() {
  std::vector<ComRef<ISpObjectToken>> tokens;
  IEnumSpObjectTokens* list = nullptr;
  if (!comReady() || FAILED(::SpEnumTokens(SPCAT_VOICES, nullptr, nullptr, &list))) return tokens;
  const ComRef<IEnumSpObjectTokens> owned(list);
  for (ISpObjectToken* token = nullptr; list->Next(1, &token, nullptr) == S_OK; token = nullptr)
    tokens.emplace_back(token);
  return tokens;
}

// A text SAPI hands over, which the caller frees.
std::string takeText(wchar_t* text) {
  const std::string value = text ? win32::utf8(text) : std::string();
  ::CoTaskMemFree(text);
  return value;
}

// The voice's name in the user's language, or its default one.
std::string nameOf(ISpObjectToken* token) {
  wchar_t* text = nullptr;
  return SUCCEEDED(::SpGetDescription(token, &text)) ? takeText(text) : std::string();
}

// The ISO 639 name of the voice's first language. Its attribute holds hexadecimal language
// identifiers: "419" for Russian, "409;9" for a voice of American and any English.
std::string languageOf(ISpObjectToken* token) {
  ISpDataKey* attributes = nullptr;
  if (FAILED(token->OpenKey(L"Attributes", &attributes))) return {};
  const ComRef<ISpDataKey> owned(attributes);
  wchar_t* text = nullptr;
  if (FAILED(attributes->GetStringValue(L"Language", &text))) return {};
  const auto language = static_cast<LANGID>(std::wcstoul(text, nullptr, 16));
  ::CoTaskMemFree(text);
  wchar_t name[9];
  if (language == 0 || !::GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SISO639LANGNAME, name, 9)) return {};
  return win32::utf8(name);
}

ISpVoice* voiceOf(void* voice) { return static_cast<ISpVoice*>(voice); }

} // namespace

SpeechEngine::~SpeechEngine() {
  if (m_voice) voiceOf(m_voice)->Release();
}

std::vector<InstalledVoice> SpeechEngine::voices() {
  std::vector<InstalledVoice> voices;
  for (const auto& token : voiceTokens())
    voices.push_back({nameOf(token.get()), languageOf(token.get())});
  return voices;
}

bool SpeechEngine::select(std::size_t index) {
  const auto tokens = voiceTokens();
  if (index >= tokens.size()) return false;
  if (!m_voice &&
      FAILED(::CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&m_voice))))
    m_voice = nullptr;
  if (m_voice && SUCCEEDED(voiceOf(m_voice)->SetVoice(tokens[index].get()))) return true;
  // A voice that kept its earlier choice would speak with the wrong one.
  if (m_voice) voiceOf(m_voice)->Release();
  m_voice = nullptr;
  return false;
}

bool SpeechEngine::speak(const std::string& text) {
  return m_voice && SUCCEEDED(voiceOf(m_voice)->Speak(win32::wide(text).c_str(), SPF_ASYNC | SPF_IS_NOT_XML, nullptr));
}

SpeechEngine& speechEngine() {
  static SpeechEngine engine;
  return engine;
}

} // namespace vex::platform
