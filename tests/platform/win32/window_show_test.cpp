// A started program's window shows as the program asks: normally, minimised, or hidden with a
// console title while the program waits for it.
#include "platform/launcher.h"
#include "platform/native_path.h"
#include "platform/program_start.h"

#include "support/engine_fixture.h"
#include "support/recording_program.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

namespace vex {
namespace {

class WindowShowTest : public test::EngineFixture {
protected:
  std::string program = dir / "Антивирус/drwebwcl.exe";
  void SetUp() override { test::writeRecordingProgram(program); }
};

TEST_F(WindowShowTest, TheLauncherHandsOnTheShowModeAndTitle) {
  struct Case {
    platform::WindowShow show;
    test::RecordedWindow seen;
  };
  const Case cases[] = {
      {{}, {SW_SHOWNORMAL, ""}},
      {{.showMode = SW_SHOWMINNOACTIVE, .hidden = false, .title = {}}, {SW_SHOWMINNOACTIVE, ""}},
      {{.showMode = SW_SHOWNORMAL, .hidden = true, .title = "Подсчет записей"}, {SW_HIDE, "Подсчет записей"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen.title + " " + std::to_string(c.seen.show));
    ASSERT_EQ(platform::runAndWait({program}, c.show), 0);
    const auto seen = test::recordedWindow(program);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->show, c.seen.show);
    // Without a title of ours the console window shows the program's own path.
    if (!c.seen.title.empty()) {
      EXPECT_EQ(seen->title, c.seen.title);
    }
  }
}

TEST_F(WindowShowTest, TheProgramStartsPassThemOn) {
  RunAndWait(log, dialogs, {program, "/GO"}, true, "Сканер Dr.Web");
  EXPECT_EQ(test::recordedWindow(program), (test::RecordedWindow{SW_HIDE, "Сканер Dr.Web"}));

  for (const char* record : {".argv", ".window"}) std::filesystem::remove(platform::nativePath(program + record));
  StartProgram(log, {program}, SW_SHOWMINIMIZED);
  ASSERT_TRUE(test::awaitRecordedArguments(program).has_value()) << "the window is recorded first";
  EXPECT_EQ(test::recordedWindow(program).value_or(test::RecordedWindow{}).show, SW_SHOWMINIMIZED);
}

} // namespace
} // namespace vex
