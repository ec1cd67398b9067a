/*
 * Implements the windowless UiPort. Log lines go to the output stream, and also to the error
 * stream in journal form when that stream is the systemd journal. Questions, messages, inputs and
 * notifications go to the error stream, prefixed with the message caption. ask takes the answer
 * from unattendedAnswer and echoes both the offered buttons and the choice, and input always
 * returns its default. Each writing method holds m_mutex for its whole message, so lines from
 * different threads do not interleave. Status, progress and speech are dropped.
 */
#include "app/headless_ui_port.h"

#include "core/build_info.h"
#include "log/journal_priority.h"

#include <initializer_list>

namespace vex {

namespace {

// This order fixes how ask lists the offered buttons and what unattendedAnswer falls back to.
constexpr vex::Button AllButtons[] = {vex::Button::Ok, vex::Button::Cancel, vex::Button::Ignore,
                                      vex::Button::Yes, vex::Button::No};

const char* buttonName(vex::Button b) {
  switch (b) {
  case vex::Button::Ok: return "ОК";
  case vex::Button::Cancel: return "Отмена";
  case vex::Button::Ignore: return "Пропустить";
  case vex::Button::Yes: return "Да";
  case vex::Button::No: return "Нет";
  }
  // Reached only for a value outside the five enumerators.
  return "?";
}

// With no one to ask, the answer that changes the least: decline first, then back out.
vex::Button unattendedAnswer(vex::ButtonSet set) {
  // Examples: Yes/No gives No, Ok/Cancel gives Cancel, Yes alone falls through to the second loop
  // and gives Yes, and an empty set gives Ok.
  for (vex::Button b : {vex::Button::No, vex::Button::Cancel, vex::Button::Ignore})
    if (set.has(b))
      return b;
  for (vex::Button b : AllButtons)
    if (set.has(b))
      return b;
  return vex::Button::Ok;
}

const char* kindWord(vex::InfoKind kind) {
  switch (kind) {
  case vex::InfoKind::Warning: return "предупреждение";
  case vex::InfoKind::Error: return "ошибка";
  case vex::InfoKind::Information: break;
  }
  // Information, and any kind not listed, gets the neutral word.
  return "сообщение";
}

} // namespace

HeadlessUiPort::HeadlessUiPort(std::ostream& out, std::ostream& err, platform::JournalStreams journal)
    : m_out(out), m_err(err), m_journal(journal) {}

void HeadlessUiPort::log(const std::string& text, vex::LogKind kind, vex::LogLevel level) {
  std::lock_guard lock(m_mutex);
  // Neither stream is the journal: the line goes to out only. Only err is: the line goes to err in
  // journal form and to out as well. Both are: it goes to err only.
  if (m_journal.error) m_err << journalLines(text, journalPriority(kind, level)) << std::flush;
  // Flushed at once so a log piped to a file or a pager keeps up with the work.
  if (!m_journal.error || !m_journal.output) m_out << text << std::endl;
}

void HeadlessUiPort::status(int, const std::string&) {}
void HeadlessUiPort::progressBegin(std::int64_t) {}
void HeadlessUiPort::progress(std::int64_t) {}
void HeadlessUiPort::progressEnd() {}
void HeadlessUiPort::speak(const std::string&) {}

int HeadlessUiPort::ask(const std::string& text, vex::ButtonSet buttons) {
  const vex::Button chosen = unattendedAnswer(buttons);
  std::lock_guard lock(m_mutex);
  m_err << vex::build::MessageCaption << ": вопрос: " << text << " [";
  // The separator starts empty so the first name has no slash; Yes and No print as [Да/Нет].
  const char* separator = "";
  for (vex::Button b : AllButtons) {
    if (buttons.has(b)) {
      m_err << separator << buttonName(b);
      separator = "/";
    }
  }
  m_err << "]\n" << vex::build::MessageCaption << ": ответ: " << buttonName(chosen) << std::endl;
  // Returns the same code a dialog would return for the chosen button.
  return vex::answerCode(chosen);
}

void HeadlessUiPort::info(const std::string& text, vex::InfoKind kind) {
  std::lock_guard lock(m_mutex);
  const std::string message = std::string(vex::build::MessageCaption) + ": " + kindWord(kind) + ": " + text;
  // Unlike log, messages never go to out: they go to the journal with a priority, or to err as
  // plain text.
  if (m_journal.error) m_err << journalLines(message, journalPriority(kind)) << std::flush;
  else m_err << message << std::endl;
}

std::string HeadlessUiPort::input(const std::string& caption, const std::string& prompt,
                                  const std::string& defaultText) {
  std::lock_guard lock(m_mutex);
  m_err << vex::build::MessageCaption << ": " << caption << ": " << prompt << '\n'
       << vex::build::MessageCaption << ": принято значение по умолчанию \"" << defaultText << '"'
       << std::endl;
  // The caller cannot tell this value from one a user typed.
  return defaultText;
}

void HeadlessUiPort::notify(const std::string& text) {
  std::lock_guard lock(m_mutex);
  m_err << vex::build::MessageCaption << ": " << text << std::endl;
}

} // namespace vex
