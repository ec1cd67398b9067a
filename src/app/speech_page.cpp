/*
 * Runs the speech page. startUp fills "vmods" with the installed voices and selects one. m_ready
 * is true only when that selection succeeds, and it gates the messages, the talking clock and both
 * test buttons. The talking clock is driven by the shutdown page's clock timer.
 */
#include "app/speech_page.h"

#include "app/button_busy.h"
#include "app/engine.h"
#include "app/main_window.h"
#include "app/page_builder.h"
#include "settings/date_time_text.h"
#include "app/shutdown_page.h"
#include "translit/cp1251.h"

#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vex {

namespace {

constexpr const char* NotReady = "Голосовой модуль не инициализирован: перезапустите программу.";

} // namespace

SpeechPage::SpeechPage(MainWindow& window, Engine& engine) : QObject(&window), m_window(window), m_engine(engine) {
  connect(PageBuilder::addButton(window.pages(), Page, "Button13", "Проверить"), &QPushButton::clicked, this,
          &SpeechPage::checkClock);
  connect(PageBuilder::addButton(window.pages(), Page, "Button14", "Проверить"), &QPushButton::clicked, this,
          &SpeechPage::checkMessages);
}

void SpeechPage::startUp() {
  Settings& s = m_engine.settings;
  if (!s.checked("allowvoice")) return;
  std::vector<std::string> voices = m_engine.speech->voices();
  // The match is on lowercased cp1251 letters, so the case of the voice name does not matter. The
  // suffix is transliterated like the rest of the interface.
  for (std::string& voice : voices)
    if (lowerCp1251Letters(voice).find("digalo russian") != std::string::npos)
      voice += m_engine.translit.Translit(" (рекомендуется)");
  // The stored index is read before setItems replaces the list it refers to.
  const int wanted = s.itemIndex("vmods");
  // With no voices, a placeholder item is shown, speech is switched off and its box disabled, and
  // m_ready stays false.
  if (voices.empty()) {
    s.setItems("vmods", {m_engine.translit.Translit("[Голосовые синтезаторы не установлены]")});
    s.setItemIndex("vmods", 0);
    s.setChecked("allowvoice", false);
    if (auto* allow = m_window.findChild<QCheckBox*>("allowvoice")) allow->setEnabled(false);
    return;
  }
  // A saved index outside the new list falls back to the first voice; for example, index 3 with
  // two voices gives 0.
  const int chosen = wanted >= 0 && wanted < static_cast<int>(voices.size()) ? wanted : 0;
  s.setItems("vmods", voices);
  s.setItemIndex("vmods", chosen);
  m_ready = m_engine.speech->select(static_cast<std::size_t>(chosen));
  // The tick is connected even when "saytime" is off, because the shared timer may run for the
  // power-off. tickAt passes the box's current state on every tick.
  if (s.checked("saytime")) m_window.shutdown().clockTimer()->start();
  connect(m_window.shutdown().clockTimer(), &QTimer::timeout, this, [this] { tickAt(localTimeOfDayNow()); });
}

bool SpeechPage::messagesOn() const { return m_ready && m_engine.settings.checked("voicemsg"); }

void SpeechPage::speakMessage(const std::string& text) {
  if (messagesOn()) m_engine.speech->speak(text);
}

void SpeechPage::announceTime() {
  // Speaks without checking m_ready; checkClock checks it before calling.
  m_engine.speech->speak(announcementOf(localTimeOfDayNow(), m_engine.settings.text("pre"), m_engine.settings.text("post")));
}

void SpeechPage::tickAt(const TimeOfDay& now) {
  const Settings& s = m_engine.settings;
  if (!m_ready) return;
  if (const auto words = m_clock.tick(now, s.checked("saytime"), s.checked("half"), s.text("pre"), s.text("post")))
    m_engine.speech->speak(*words);
}

void SpeechPage::checkClock() {
  // The button stays marked busy until this method returns, through the speech or the box.
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button13"));
  if (m_ready)
    announceTime();
  else
    m_engine.dialogs.InfoBox(NotReady, 0);
}

void SpeechPage::checkMessages() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button14"));
  if (m_ready)
    m_engine.speech->speak("Проверка голосового модуля. Раз. Два. Три.");
  else
    m_engine.dialogs.InfoBox(NotReady, 0);
}

} // namespace vex
