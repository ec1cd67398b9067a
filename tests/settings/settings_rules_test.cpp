/*
 * Tests the rules Settings runs when a control changes: a change may alter dependent controls,
 * every real change reaches the listeners once, and an unknown control name throws.
 */
#include "settings_fixture.h"

namespace vex {
namespace {

class SettingsRulesTest : public test::SettingsFixture {};

TEST_F(SettingsRulesTest, ClickRulesChangeDependentValues) {
  // Checking useupdcrc clears allcheck, even though allcheck was set just before.
  settings.setChecked("allcheck", true);
  settings.setChecked("useupdcrc", true);
  EXPECT_FALSE(settings.checked("allcheck")) << "no CRC means no full check";

  settings.setChecked("_http", false);
  settings.setChecked("_uselochttp", true);
  EXPECT_TRUE(settings.checked("_http")) << "the server serves the catalog";
  settings.setChecked("_uselochttp", false);
  EXPECT_TRUE(settings.checked("_http")) << "switching the server off leaves the catalog";

  // The self-extractor box swaps the archive's extension from .zip to .exe and back, keeping the
  // folder and name.
  settings.setText("zipfile", "/srv/bases.zip");
  settings.setChecked("zsfx", true);
  EXPECT_EQ(settings.text("zipfile"), "/srv/bases.exe");
  settings.setChecked("zsfx", false);
  EXPECT_EQ(settings.text("zipfile"), "/srv/bases.zip");
}

TEST_F(SettingsRulesTest, ListenerHearsEveryChangeOnce) {
  std::vector<std::string> heard;
  settings.addListener([&](const std::string& name) { heard.push_back(name); });
  settings.setChecked("allcheck", true);
  // Listeners also hear the rule-driven change of allcheck, after the change that caused it.
  settings.setChecked("allcheck", true); // no change, no call
  settings.setChecked("useupdcrc", true);
  EXPECT_EQ(heard, (std::vector<std::string>{"allcheck", "useupdcrc", "allcheck"}));
}

TEST_F(SettingsRulesTest, UnknownControlIsAProgrammingError) {
  EXPECT_THROW(settings.text("no-such-control"), std::out_of_range);
  EXPECT_FALSE(settings.has("no-such-control"));
}

} // namespace
} // namespace vex
