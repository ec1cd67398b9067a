#pragma once

#include "core/ui_port.h"
#include "platform/journal_stream.h"

#include <iostream>
#include <mutex>
#include <ostream>

namespace vex {

// The engine's UiPort without a window: log lines go to one stream, messages to another,
// and nobody is there to answer, so questions take the cautious answer and inputs the
// default. Safe to call from any thread.
class HeadlessUiPort : public vex::UiPort {
public:
  // journal: which of the two streams are the systemd journal's. When err is, log lines and
  // messages go there with the priority journald reads, and the log stays off out when out
  // is the journal too, so no line is there twice.
  explicit HeadlessUiPort(std::ostream& out = std::cout, std::ostream& err = std::cerr,
                          platform::JournalStreams journal = {});

  void log(const std::string& text, vex::LogKind kind, vex::LogLevel level) override;
  void status(int panel, const std::string& text) override;
  void progressBegin(std::int64_t max) override;
  void progress(std::int64_t position) override;
  void progressEnd() override;
  int ask(const std::string& text, vex::ButtonSet buttons) override;
  void info(const std::string& text, vex::InfoKind kind) override;
  std::string input(const std::string& caption, const std::string& prompt,
                    const std::string& defaultText) override;
  void notify(const std::string& text) override;
  void speak(const std::string& text) override;

private:
  std::mutex m_mutex;
  std::ostream& m_out;
  std::ostream& m_err;
  platform::JournalStreams m_journal;
};

} // namespace vex
