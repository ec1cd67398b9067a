#pragma once

#include "extras/talking_clock.h"

#include <QObject>

#include <string>

namespace vex {

class Application;

// Speech: the voice chosen at start-up, the voice messages of other features and the
// talking clock.
class Voice : public QObject {
  Q_OBJECT

public:
  explicit Voice(Application& app);
  ~Voice() override;

  // Lists the voices and opens the chosen one when speech is on. The settings keep the
  // chosen voice by its name (the text of `vmods`).
  void startUp();
  bool ready() const { return m_ready; }
  // No voice is installed: speech was switched off at start-up.
  bool noVoices() const { return m_noVoices; }
  // Voice messages are wanted and can be spoken.
  bool messagesOn() const;
  // Speaks an event message when voice messages are on.
  void speakMessage(const std::string& text);
  // The current time in words, framed by the user's words.
  void announceTime();
  // Speaks a text with the chosen voice, whatever the message setting says.
  void say(const std::string& text);
  // The talking clock's share of a clock tick.
  void tickAt(const TimeOfDay& now);

private:
  void keepTheName();

  Application& m_app;
  TalkingClock m_clock;
  bool m_ready = false;
  bool m_noVoices = false;
  std::string m_mark; // the recommended voices' mark, as this run shows it
  int m_listener = 0;
};

} // namespace vex
