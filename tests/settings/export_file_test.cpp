/*
 * Tests exportSettings and importSettings, which write every control except the time pickers to a
 * file grouped in sections such as [text], [checked] and [itemindex]. They also test
 * withExportExtension. Import goes control by control through the Settings setters and reports
 * completed plus an error text. It skips names it does not know and entries of the wrong kind, but
 * stops at the first check box value that is not boolean.
 */
#include "settings/export_file.h"

#include "settings_fixture.h"

#include <sys/stat.h>

namespace vex {
namespace {

class ExportFileTest : public test::SettingsFixture {
protected:
  std::string path = dir / "office.vexbasecfg";

  // A different state for every control, so that a lost entry shows.
  void changeEverything(Settings& s) {
    // A running number makes each control's value distinct, so a value restored to the wrong
    // control shows. The item "x y" has a blank and the list box item has a comma, so lists must
    // keep such items intact.
    int n = 0;
    for (const ControlSpec& c : s.controls()) {
      ++n;
      switch (c.kind) {
      case ControlKind::CheckBox: s.setChecked(c.name, !c.initial.checked); break;
      case ControlKind::Edit: s.setText(c.name, "text " + std::to_string(n)); break;
      case ControlKind::ComboBox:
        s.setText(c.name, "combo " + std::to_string(n));
        s.setItems(c.name, {"x y", std::to_string(n)});
        s.setItemIndex(c.name, 1);
        break;
      case ControlKind::ListBox:
        s.setItems(c.name, {"item, " + std::to_string(n)});
        s.setItemIndex(c.name, 0);
        break;
      // Picks choice 1, or 2 when the group starts on 1, so the new index always differs from the
      // initial one.
      case ControlKind::RadioGroup: s.setItemIndex(c.name, c.initial.itemIndex == 1 ? 2 : 1); break;
      case ControlKind::TimePicker: break; // not part of the export
      }
    }
  }
};

TEST_F(ExportFileTest, ExportThenImportRestoresEveryControl) {
  changeEverything(settings);
  ASSERT_TRUE(exportSettings(settings, path));
  // A fresh Settings with built-in values, so any control the import misses keeps its initial
  // state and fails the comparison.
  Settings restored = freshSettings();
  const ImportResult result = importSettings(restored, path);
  EXPECT_TRUE(result.completed) << result.error;
  for (const ControlSpec& c : settings.controls()) {
    if (c.kind == ControlKind::TimePicker) continue;
    EXPECT_EQ(restored.state(c.name), settings.state(c.name)) << c.name;
  }
#ifndef _WIN32 // Windows keeps a file to its owner by an access list, not by mode bits
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the export holds passwords";
#endif
}

TEST_F(ExportFileTest, ExportKeepsForeignEntriesAndReplacesOwn) {
  // The old file holds an entry for a real control, a name that is no control, and a foreign
  // section. Only the entry for the real control is replaced.
  test::writeFile(path, "[text]\nlocbase=/old/\nnotacontrol=kept\n[extra]\nx=1\n");
  settings.setText("locbase", "/new/");
  ASSERT_TRUE(exportSettings(settings, path));
  const std::string text = test::readFile(path);
  EXPECT_NE(text.find("locbase=/new/"), std::string::npos);
  EXPECT_EQ(text.find("locbase=/old/"), std::string::npos);
  EXPECT_NE(text.find("notacontrol=kept"), std::string::npos);
  EXPECT_NE(text.find("[extra]\nx=1"), std::string::npos);
}

TEST_F(ExportFileTest, ImportSkipsUnknownNamesAndControlsOfAnotherKind) {
  // nasty is a check box, so its [text] line is ignored, and locbase is an Edit, so its [checked]
  // line is ignored. "TRUE" counts as checked, and tray=five is not a number, so it selects
  // nothing.
  test::writeFile(path, "[text]\nnosuch=1\nnasty=not an edit\nlocbase=/bases/\n"
                        "[checked]\nlocbase=1\nnasty=TRUE\nrisky=0\n"
                        "[itemindex]\ntray=five\nwebgo=2\n");
  const ImportResult result = importSettings(settings, path);
  EXPECT_TRUE(result.completed) << result.error;
  EXPECT_EQ(settings.text("locbase"), "/bases/");
  EXPECT_TRUE(settings.checked("nasty"));
  EXPECT_FALSE(settings.checked("risky"));
  EXPECT_EQ(settings.itemIndex("tray"), -1) << "not a number: no selection";
  EXPECT_EQ(settings.itemIndex("webgo"), 2);
}

TEST_F(ExportFileTest, NonBooleanCheckedValueStopsTheImportThere) {
  // The import stops at risky=maybe. The error quotes the value and names the key. What was
  // applied before it stays, and useftp after it is never applied.
  test::writeFile(path, "[text]\nlocbase=/bases/\n[checked]\nnasty=1\nrisky=maybe\nuseftp=1\n");
  const ImportResult result = importSettings(settings, path);
  EXPECT_FALSE(result.completed);
  EXPECT_NE(result.error.find("'maybe'"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("risky"), std::string::npos) << result.error;
  EXPECT_EQ(settings.text("locbase"), "/bases/") << "earlier sections stay applied";
  EXPECT_TRUE(settings.checked("nasty")) << "earlier entries stay applied";
  EXPECT_FALSE(settings.checked("useftp")) << "later entries are not applied";
}

TEST_F(ExportFileTest, ImportedBoxRunsItsRules) {
  // Importing useupdcrc as checked clears allcheck, the same rule that ticking the box applies, so
  // import does not bypass the rules between boxes.
  settings.setChecked("allcheck", true);
  test::writeFile(path, "[checked]\nuseupdcrc=1\n");
  importSettings(settings, path);
  EXPECT_FALSE(settings.checked("allcheck"));
}

TEST(ExportExtension, IsForced) {
  // A missing extension is added and another extension is replaced. A dot in a folder name is not
  // taken as an extension, and a path that already ends in .vexbasecfg is left unchanged.
  EXPECT_EQ(withExportExtension("/home/u/office"), "/home/u/office.vexbasecfg");
  EXPECT_EQ(withExportExtension("/home/u/office.ini"), "/home/u/office.vexbasecfg");
  EXPECT_EQ(withExportExtension("/home/u.d/office"), "/home/u.d/office.vexbasecfg");
  EXPECT_EQ(withExportExtension("office.vexbasecfg"), "office.vexbasecfg");
}

} // namespace
} // namespace vex
