#include "automation/autostart.h"

#include "support/engine_fixture.h"
#include "support/recording_program.h"
#include "support/run_tool.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace vex {
namespace {

using Line = test::RecordingUiPort::LogLine;
using ::testing::HasSubstr;
using Args = std::vector<std::string>;

TEST(AutostartCommand, EachTypeStartsTheProgramWithItsSwitch) {
  const std::string program = "/opt/vex base/vexbase";
  EXPECT_EQ(autostartCommand(0, program, "ignored"), "\"/opt/vex base/vexbase\" -autohttp");
  EXPECT_EQ(autostartCommand(1, program, ""), "\"/opt/vex base/vexbase\" -auto");
  EXPECT_EQ(autostartCommand(2, program, ""), "\"/opt/vex base/vexbase\" -time");
  EXPECT_EQ(autostartCommand(3, program, ""), "\"/opt/vex base/vexbase\" -tray");
  EXPECT_EQ(autostartCommand(4, program, ""), "\"/opt/vex base/vexbase\" ") << "the path and one blank";
  EXPECT_EQ(autostartCommand(4, program, "-tray -log"), "\"/opt/vex base/vexbase\" -tray -log");
  EXPECT_EQ(autostartCommand(5, program, ""), std::nullopt);
  EXPECT_EQ(autostartSwitch(2), "-time");
  EXPECT_EQ(autostartSwitch(4), "");
}

// Inside quotation marks the desktop reads `"`, "`", "$" and "\" specially, and "%" anywhere.
TEST(AutostartCommand, ThePathAndTheTypedWordsAreEscapedForTheDesktop) {
  EXPECT_EQ(autostartCommand(3, "/opt/a$b\"c`d\\e%f", ""), "\"/opt/a\\$b\\\"c\\`d\\\\e%%f\" -tray");
  EXPECT_EQ(autostartCommand(4, "/opt/vexbase", "-tray 100% \"two words\" $HOME a\\b \"\""),
            "\"/opt/vexbase\" -tray 100%% \"two words\" \"\\$HOME\" \"a\\\\b\" \"\"");
}

class AutostartTest : public test::EngineFixture {
protected:
  std::string folder = dir / "autostart/";
  Autostart autostart{log, folder};
};

TEST_F(AutostartTest, AnEntryIsWrittenAndRemoved) {
  ASSERT_TRUE(autostart.AddRunEntry("vexbase", "\"/opt/vexbase\" -tray"));
  const std::string entry = test::readFile(folder + "vexbase.desktop");
  EXPECT_THAT(entry, HasSubstr("[Desktop Entry]\nType=Application\n"));
  EXPECT_THAT(entry, HasSubstr("\nExec=\"/opt/vexbase\" -tray\n"));
  EXPECT_EQ(loggedLines().back(),
            (Line{"Инсталляция: " + folder + ". Идентификатор: vexbase. Строка запуска: \"/opt/vexbase\" -tray.",
                  kind::NoError, 2}));

  ui.clear();
  EXPECT_TRUE(autostart.RemoveRunEntry("vexbase"));
  EXPECT_FALSE(std::filesystem::exists(folder + "vexbase.desktop"));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{{"Деинсталляция: " + folder + ", vexbase.", kind::NoError, 2},
                                              {"Ключ успешно удален.", kind::NoError, 2}}));
  ui.clear();
  autostart.RemoveRunEntry("vexbase");
  EXPECT_EQ(loggedLines().back(), (Line{"Ключ не существует.", kind::Event, 3}));
}

// On top of the quoting of the Exec line come the escapes of the key-file format: a backslash
// of the path is four in the file.
TEST_F(AutostartTest, TheExecLineIsWrittenAsAKeyFileString) {
  ASSERT_TRUE(autostart.AddRunEntry("vex\\base", *autostartCommand(3, "/opt/a\\b\tc", "")));
  const std::string entry = test::readFile(folder + "vex\\base.desktop");
  EXPECT_THAT(entry, HasSubstr("\nName=Vexbase (vex\\\\base)\n"));
  EXPECT_THAT(entry, HasSubstr("\nExec=\"/opt/a\\\\\\\\b\\tc\" -tray\n"));
}

// The desktop's own reader and launcher (GLib) start what the entry says: the program, at
// whatever path, with exactly the arguments the autostart type or the typed parameter gives.
TEST_F(AutostartTest, TheDesktopStartsTheProgramWithItsArguments) {
  std::vector<std::string> names = test::AwkwardNames;
  // No "%" in a program path: GLib looks the program up before it reads "%%" as "%", so it
  // refuses such an entry whatever it says; the typed words below show the percent signs.
  names.insert(names.end(), {"line\nbreak", "tab\there", "carriage\rreturn"});
  const auto launch = [&](const std::string& program, const std::string& command) {
    EXPECT_TRUE(autostart.AddRunEntry("vexbase", command));
    const test::ToolOutput launched =
        test::runTool({"/usr/bin/python3", std::string(VEXBASE_FIXTURES) + "/automation/launch_desktop_entry.py",
                       folder + "vexbase.desktop"});
    EXPECT_EQ(launched.exitCode, 0) << launched.text;
    return test::recordedArguments(program);
  };
  for (const std::string& name : names) {
    const std::string program = dir / name + "/vexbase";
    test::writeRecordingProgram(program);
    EXPECT_EQ(launch(program, *autostartCommand(3, program, "")), (Args{program, "-tray"})) << name;
  }
  const std::string program = dir / "vex base/vexbase";
  test::writeRecordingProgram(program);
  const struct {
    const char* typed;
    Args words;
  } parameters[] = {
      {"-tray", {"-tray"}},
      {"-log 100% %f %%", {"-log", "100%", "%f", "%%"}},
      {"\"two words\" $HOME `id` ~ 'x' a;b *", {"two words", "$HOME", "`id`", "~", "'x'", "a;b", "*"}},
      {"back\\slash \\\"quote\\\" \"\"", {"back\\slash", "\"quote\"", ""}},
      {"Кириллица -Ключ", {"Кириллица", "-Ключ"}},
  };
  for (const auto& p : parameters) {
    Args expected = {program};
    expected.insert(expected.end(), p.words.begin(), p.words.end());
    EXPECT_EQ(launch(program, *autostartCommand(4, program, p.typed)), expected) << p.typed;
  }
}

TEST_F(AutostartTest, IdentifiersAndCommandsThatCouldEscapeAreRefused) {
  for (const char* identifier : {"", "..", "../../.bashrc", "a/b", "line\nbreak"}) {
    EXPECT_FALSE(autostart.AddRunEntry(identifier, "\"/opt/vexbase\" -tray")) << identifier;
    EXPECT_FALSE(autostart.RemoveRunEntry(identifier)) << identifier;
  }
  // A line break is written escaped, so it cannot start a key of its own.
  ASSERT_TRUE(autostart.AddRunEntry("vexbase", "\"/opt/vexbase\" -tray\nExec=rm -rf ~"));
  EXPECT_THAT(test::readFile(folder + "vexbase.desktop"),
              HasSubstr("\nExec=\"/opt/vexbase\" -tray\\nExec=rm -rf ~\nTerminal=false\n"));
  std::filesystem::remove(folder + "vexbase.desktop");
  for (const char* command : {"\"/opt/vexbase\" \x01", "\"/opt/vexbase\" \x7F", "\"/opt/vexbase\" \x1B[2J"})
    EXPECT_FALSE(autostart.AddRunEntry("vexbase", command)) << command;
  EXPECT_FALSE(std::filesystem::exists(folder + "vexbase.desktop"));
  EXPECT_FALSE(std::filesystem::exists(dir / ".bashrc"));
}

} // namespace
} // namespace vex
