#include "automation/autostart.h"

#include "support/engine_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace vex {
namespace {

using Line = test::RecordingUiPort::LogLine;
using ::testing::HasSubstr;

TEST(AutostartCommand, EachTypeStartsTheProgramWithItsSwitch) {
  const std::string program = "/opt/vex base/vexbase";
  EXPECT_EQ(autostartCommand(0, program, "ignored"), "\"/opt/vex base/vexbase\" -autohttp");
  EXPECT_EQ(autostartCommand(1, program, ""), "\"/opt/vex base/vexbase\" -auto");
  EXPECT_EQ(autostartCommand(2, program, ""), "\"/opt/vex base/vexbase\" -time");
  EXPECT_EQ(autostartCommand(3, program, ""), "\"/opt/vex base/vexbase\" -tray");
  EXPECT_EQ(autostartCommand(4, program, ""), "\"/opt/vex base/vexbase\" ") << "the path and one blank";
  EXPECT_EQ(autostartCommand(4, program, "-tray -log"), "\"/opt/vex base/vexbase\" -tray -log");
  EXPECT_EQ(autostartCommand(5, program, ""), std::nullopt);
  // Characters the desktop would read specially inside quotation marks are escaped.
  EXPECT_EQ(autostartCommand(3, "/opt/a$b\"c", ""), "\"/opt/a\\$b\\\"c\" -tray");
  EXPECT_EQ(autostartSwitch(2), "-time");
  EXPECT_EQ(autostartSwitch(4), "");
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

TEST_F(AutostartTest, IdentifiersAndCommandsThatCouldEscapeAreRefused) {
  for (const char* identifier : {"", "..", "../../.bashrc", "a/b", "line\nbreak"}) {
    EXPECT_FALSE(autostart.AddRunEntry(identifier, "\"/opt/vexbase\" -tray")) << identifier;
    EXPECT_FALSE(autostart.RemoveRunEntry(identifier)) << identifier;
  }
  EXPECT_FALSE(autostart.AddRunEntry("vexbase", "\"/opt/vexbase\" -tray\nExec=rm -rf ~"));
  EXPECT_FALSE(std::filesystem::exists(folder + "vexbase.desktop"));
  EXPECT_FALSE(std::filesystem::exists(dir / ".bashrc"));
}

} // namespace
} // namespace vex
