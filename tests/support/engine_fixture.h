#pragma once

#include "log/event_log.h"
#include "translit/dialogs.h"
#include "translit/translit_table.h"

#include "support/recording_ui_port.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vex::test {

// The event log, dialogs and a scratch folder that engine routines report through. The
// log shows every level, so tests see each line a routine writes.
class EngineFixture : public ::testing::Test {
protected:
  EngineFixture() { log.setFilters({.windowLevel = 0, .fileLevel = 0}); }

  std::vector<std::string> logged() const { return ui.logTexts(); }
  std::vector<RecordingUiPort::LogLine> loggedLines() const { return ui.logLines(); }

  ScratchDir dir;
  RecordingUiPort ui;
  Transliteration translit;
  EventLog log{ui, translit, {}};
  Dialogs dialogs{ui, translit};
};

} // namespace vex::test
