/*
 * Declares a UiPort test double that keeps every log line, status, question, message and input
 * prompt it receives, with one mutex guarding all of them. It answers ask and input from queues a
 * test fills beforehand.
 */
#pragma once

#include "core/ui_port.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace vex::test {

// A UiPort that records every call and answers questions from a script. An unscripted
// question gets the negative button of its set, as an unattended run would.
class RecordingUiPort : public UiPort {
public:
  // One log call as received. It is comparable, so a test can match whole lines.
  struct LogLine {
    std::string text;
    LogKind kind;
    LogLevel level;
    bool operator==(const LogLine&) const = default;
  };
  struct Message {
    std::string text;
    InfoKind kind;
  };
  struct Question {
    std::string text;
    ButtonSet buttons;
  };

  void log(const std::string& text, LogKind kind, LogLevel level) override;
  void status(int panel, const std::string& text) override;
  void progressBegin(std::int64_t max) override;
  void progress(std::int64_t position) override;
  void progressEnd() override;
  int ask(const std::string& text, ButtonSet buttons) override;
  void info(const std::string& text, InfoKind kind) override;
  std::string input(const std::string& caption, const std::string& prompt,
                    const std::string& defaultText) override;
  void notify(const std::string& text) override;
  void speak(const std::string& text) override;

  // Queues the code that the next ask returns, ahead of any fallback.
  void scriptAnswer(int answerCode);
  void scriptInput(std::string text);

  std::vector<LogLine> logLines() const;
  std::vector<std::string> logTexts() const;
  std::vector<Message> messages() const;
  std::vector<Question> questions() const;
  std::vector<std::string> inputs() const;   // "caption|prompt|default"
  std::vector<std::string> statuses() const; // "panel:text", in order
  void clear();

private:
  // Mutable so that the const getters can lock it.
  mutable std::mutex m_mutex;
  std::vector<LogLine> m_log;
  std::vector<Message> m_messages;
  std::vector<Question> m_questions;
  std::vector<std::string> m_inputs;
  std::vector<std::string> m_statuses;
  // Codes for ask, taken from the front. When it is empty, ask falls back to the negative button.
  std::deque<int> m_answers;
  // Texts for input, taken from the front. When it is empty, input returns the default.
  std::deque<std::string> m_inputAnswers;
};

} // namespace vex::test
