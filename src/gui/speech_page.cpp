/*
 * Wires two test buttons on page 26 to the application's voice: one announces the time and the
 * other says a fixed test phrase. When the voice is not ready, a message is shown instead. startUp
 * turns off the "allowvoice" check box when no voices are installed.
 */
#include "gui/speech_page.h"

#include "app/application.h"
#include "gui/button_busy.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"
#include "app/voice.h"

#include <QCheckBox>
#include <QPushButton>

namespace vex {

namespace {

constexpr const char* NotReady = "Голосовой модуль не инициализирован: перезапустите программу.";

} // namespace

SpeechPage::SpeechPage(MainWindow& window, Application& app) : QObject(&window), m_window(window), m_app(app) {
  connect(PageBuilder::addButton(window.pages(), Page, "Button13", "Проверить"), &QPushButton::clicked, this,
          &SpeechPage::checkClock);
  connect(PageBuilder::addButton(window.pages(), Page, "Button14", "Проверить"), &QPushButton::clicked, this,
          &SpeechPage::checkMessages);
}

void SpeechPage::startUp() {
  // With voices present the box keeps its state; a missing check box is skipped.
  if (!m_app.voice().noVoices()) return;
  if (auto* allow = m_window.findChild<QCheckBox*>("allowvoice")) allow->setEnabled(false);
}

void SpeechPage::checkClock() {
  // busy lives until the handler returns, so whatever ButtonBusy does to the button lasts through
  // the announcement or the message.
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button13"));
  if (m_app.voice().ready())
    m_app.voice().announceTime();
  else
    m_app.engine().dialogs.InfoBox(NotReady, 0);
}

void SpeechPage::checkMessages() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button14"));
  if (m_app.voice().ready())
    m_app.voice().say("Проверка голосового модуля. Раз. Два. Три.");
  else
    m_app.engine().dialogs.InfoBox(NotReady, 0);
}

} // namespace vex
