#include "app/voice.h"

#include "app/application.h"
#include "app/power_clock.h"
#include "settings/date_time_text.h"
#include "translit/cp1251.h"

namespace vex {

Voice::Voice(Application& app) : QObject(&app), m_app(app) {}

void Voice::startUp() {
  Engine& engine = m_app.engine();
  Settings& s = engine.settings;
  if (!s.checked("allowvoice")) return;
  std::vector<std::string> voices = engine.speech->voices();
  for (std::string& voice : voices)
    if (lowerCp1251Letters(voice).find("digalo russian") != std::string::npos)
      voice += engine.translit.Translit(" (рекомендуется)");
  const int wanted = s.itemIndex("vmods");
  if (voices.empty()) {
    s.setItems("vmods", {engine.translit.Translit("[Голосовые синтезаторы не установлены]")});
    s.setItemIndex("vmods", 0);
    s.setChecked("allowvoice", false);
    m_noVoices = true;
    return;
  }
  const int chosen = wanted >= 0 && wanted < static_cast<int>(voices.size()) ? wanted : 0;
  s.setItems("vmods", voices);
  s.setItemIndex("vmods", chosen);
  m_ready = engine.speech->select(static_cast<std::size_t>(chosen));
  if (s.checked("saytime")) m_app.clock().start();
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
