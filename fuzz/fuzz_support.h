#pragma once

#include "core/ui_port.h"
#include "log/event_log.h"
#include "translit/dialogs.h"
#include "translit/translit_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A property of a fuzz target that must hold for every input; a violation aborts, which
// libFuzzer reports as a crash with its input and a corpus replay as a failed test.
#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::vex::fuzz::violated(#condition, __FILE__, __LINE__))

namespace vex::fuzz {

[[noreturn]] void violated(const char* condition, const char* file, int line);

std::string_view asText(const std::uint8_t* data, std::size_t size);

// A port that keeps what the engine reports and answers every question with Cancel, as
// nobody is there to answer.
class SilentUiPort : public UiPort {
public:
  void log(const std::string& text, LogKind, LogLevel) override { lines.push_back(text); }
  void status(int, const std::string&) override {}
  void progressBegin(std::int64_t) override {}
  void progress(std::int64_t) override {}
  void progressEnd() override {}
  int ask(const std::string&, ButtonSet) override { return answer::Cancel; }
  void info(const std::string&, InfoKind) override {}
  std::string input(const std::string&, const std::string&, const std::string& defaultText) override {
    return defaultText;
  }
  void notify(const std::string&) override {}
  void speak(const std::string&) override {}

  std::vector<std::string> lines;
};

// The log and dialogs engine routines report through, quiet.
struct QuietEngine {
  QuietEngine() { log.setFilters({.windowLevel = 0, .fileLevel = 0}); }
  SilentUiPort ui;
  Transliteration translit;
  EventLog log{ui, translit, {}};
  Dialogs dialogs{ui, translit};
};

// A folder of this process for files a target must hand over by path, emptied before each
// input and removed when the process ends; on /dev/shm where there is one, so no disk waits.
const std::string& scratchFolder();
void emptyScratchFolder();
// Writes the bytes to a file of the scratch folder and returns its path.
std::string scratchFile(std::string_view name, const std::uint8_t* data, std::size_t size);
// Every path below folder (files, folders, links), for confinement checks.
std::vector<std::string> entriesBelow(const std::string& folder);

} // namespace vex::fuzz
