#pragma once

#include "extras/talking_clock.h"

#include <QObject>

#include <string>

namespace vex {

class Engine;
class MainWindow;

// Speech: the voice chosen at start-up, the voice messages of other features, the talking
// clock and the buttons of the "Синтез речи" page.
class SpeechPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 26;

  SpeechPage(MainWindow& window, Engine& engine);

  // Lists the voices and opens the chosen one when speech is on.
  void startUp();
  bool voiceReady() const { return m_ready; }
  // Voice messages are wanted and can be spoken.
  bool messagesOn() const;
  // Speaks an event message when voice messages are on.
  void speakMessage(const std::string& text);
  // The current time in words, framed by the user's words.
  void announceTime();
  // The talking clock's share of a clock tick.
  void tickAt(const TimeOfDay& now);

private:
  void checkClock();   // Button13
  void checkMessages(); // Button14

  MainWindow& m_window;
  Engine& m_engine;
  TalkingClock m_clock;
  bool m_ready = false;
};

} // namespace vex
