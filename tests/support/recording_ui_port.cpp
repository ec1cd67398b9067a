/*
 * Each UiPort call appends what it was given to a list under one mutex. Questions and input
 * prompts take their replies from FIFO queues that scriptAnswer and scriptInput fill. The getters
 * return copies, so a test can inspect them while other threads still call in. Progress, notify
 * and speak record nothing.
 */
#include "support/recording_ui_port.h"

namespace vex::test {

void RecordingUiPort::log(const std::string& text, LogKind kind, LogLevel level) {
  std::lock_guard lock(m_mutex);
  m_log.push_back({text, kind, level});
}

void RecordingUiPort::status(int panel, const std::string& text) {
  std::lock_guard lock(m_mutex);
  // Stored as "panel:text": panel 2 with "Ready" gives "2:Ready".
  m_statuses.push_back(std::to_string(panel) + ":" + text);
}

void RecordingUiPort::progressBegin(std::int64_t) {}
void RecordingUiPort::progress(std::int64_t) {}
void RecordingUiPort::progressEnd() {}

int RecordingUiPort::ask(const std::string& text, ButtonSet buttons) {
  std::lock_guard lock(m_mutex);
  m_questions.push_back({text, buttons});
  // Scripted answers are used in the order they were queued, one for each question, whatever
  // buttons the question offers.
  if (!m_answers.empty()) {
    const int a = m_answers.front();
    m_answers.pop_front();
    return a;
  }
  // Unscripted, the first of No, Cancel and Ignore that the set holds wins. A Yes/No question gets
  // No, and an OK-only question falls through to answer::Cancel.
  for (Button b : {Button::No, Button::Cancel, Button::Ignore})
    if (buttons.has(b)) return answerCode(b);
  return answer::Cancel;
}

void RecordingUiPort::info(const std::string& text, InfoKind kind) {
  std::lock_guard lock(m_mutex);
  m_messages.push_back({text, kind});
}

std::string RecordingUiPort::input(const std::string& caption, const std::string& prompt,
                                   const std::string& defaultText) {
  std::lock_guard lock(m_mutex);
  m_inputs.push_back(caption + "|" + prompt + "|" + defaultText);
  // Unscripted input returns the default text unchanged.
  if (m_inputAnswers.empty()) return defaultText;
  std::string a = std::move(m_inputAnswers.front());
  m_inputAnswers.pop_front();
  return a;
}

void RecordingUiPort::notify(const std::string&) {}
void RecordingUiPort::speak(const std::string&) {}

void RecordingUiPort::scriptAnswer(int answerCode) {
  std::lock_guard lock(m_mutex);
  m_answers.push_back(answerCode);
}

void RecordingUiPort::scriptInput(std::string text) {
  std::lock_guard lock(m_mutex);
  m_inputAnswers.push_back(std::move(text));
}

std::vector<RecordingUiPort::LogLine> RecordingUiPort::logLines() const {
  std::lock_guard lock(m_mutex);
  return m_log;
}

std::vector<std::string> RecordingUiPort::logTexts() const {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> texts;
  for (const auto& l : m_log) texts.push_back(l.text);
  return texts;
}

std::vector<RecordingUiPort::Message> RecordingUiPort::messages() const {
  std::lock_guard lock(m_mutex);
  return m_messages;
}

std::vector<RecordingUiPort::Question> RecordingUiPort::questions() const {
  std::lock_guard lock(m_mutex);
  return m_questions;
}

std::vector<std::string> RecordingUiPort::statuses() const {
  std::lock_guard lock(m_mutex);
  return m_statuses;
}

std::vector<std::string> RecordingUiPort::inputs() const {
  std::lock_guard lock(m_mutex);
  return m_inputs;
}

// Answers and inputs still queued by the script are kept; only the records are cleared.
void RecordingUiPort::clear() {
  std::lock_guard lock(m_mutex);
  m_log.clear();
  m_messages.clear();
  m_questions.clear();
  m_inputs.clear();
  m_statuses.clear();
}

} // namespace vex::test
