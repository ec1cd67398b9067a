/*
 * Chooses the speech voice at start-up and speaks through it for event messages, direct requests
 * and the talking clock. startUp must run first: it fills the vmods list, selects the voice, sets
 * m_ready and adds the settings listener that the destructor removes. Every speaking method does
 * nothing while m_ready is false.
 */
#include "app/voice.h"

#include "app/application.h"
#include "app/power_clock.h"
#include "extras/voice_choice.h"
#include "settings/date_time_text.h"

namespace vex {

Voice::Voice(Application& app) : QObject(&app), m_app(app) {}

Voice::~Voice() { m_app.engine().settings.removeListener(m_listener); }

void Voice::startUp() {
  Engine& engine = m_app.engine();
  Settings& s = engine.settings;
  // With speech off, no list is built, no listener is added and m_ready stays false.
  if (!s.checked("allowvoice")) return;
  const std::vector<platform::InstalledVoice> voices = engine.speech->voices();
  if (voices.empty()) {
    // The stored name stays for a run that has voices again.
    s.setItems("vmods", {engine.translit.Translit("[Голосовые синтезаторы не установлены]")});
    s.setItemIndex("vmods", 0);
    s.setChecked("allowvoice", false);
    m_noVoices = true;
    return;
  }
  // chosenVoice receives both the stored name and the stored index; the index written back is the
  // chosen position in voices.
  const std::size_t chosen = chosenVoice(voices, s.text("vmods"), s.itemIndex("vmods"));
  m_mark = engine.translit.Translit(RecommendedMark);
  s.setItems("vmods", voiceItems(voices, m_mark));
  s.setItemIndex("vmods", static_cast<int>(chosen));
  // The text is set after the items so that the stored value is the bare voice name rather than a
  // marked list item.
  s.setText("vmods", voices[chosen].name);
  // The listener is added after the writes above, so those writes do not reach keepTheName.
  m_listener = s.addListener([this](const std::string& name) {
    if (name == "vmods") keepTheName();
  });
  // m_ready takes select's result, so a voice that fails to open leaves every speaking method
  // silent.
  m_ready = engine.speech->select(chosen);
  if (s.checked("saytime")) m_app.clock().start();
}

// A voice the user picks comes as the item the list shows, mark included; the settings
// keep its name.
void Voice::keepTheName() {
  Settings& s = m_app.engine().settings;
  const std::string& text = s.text("vmods");
  // The text must be longer than the mark, so a text that is only the mark is left as it is;
  // otherwise the trailing mark is cut off.
  if (text.size() > m_mark.size() && text.ends_with(m_mark)) s.setText("vmods", text.substr(0, text.size() - m_mark.size()));
}

bool Voice::messagesOn() const { return m_ready && m_app.engine().settings.checked("voicemsg"); }

void Voice::speakMessage(const std::string& text) {
  if (messagesOn()) m_app.engine().speech->speak(text);
}

void Voice::say(const std::string& text) {
  if (m_ready) m_app.engine().speech->speak(text);
}

void Voice::announceTime() {
  const Settings& s = m_app.engine().settings;
  say(announcementOf(localTimeOfDayNow(), s.text("pre"), s.text("post")));
}

void Voice::tickAt(const TimeOfDay& now) {
  const Settings& s = m_app.engine().settings;
  if (!m_ready) return;
  if (const auto words = m_clock.tick(now, s.checked("saytime"), s.checked("half"), s.text("pre"), s.text("post")))
    m_app.engine().speech->speak(*words);
}

} // namespace vex
