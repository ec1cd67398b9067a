/*
 * Tests loading and saving the settings file through Settings, a store of control states keyed by
 * control name. Loading runs two passes over one IniFile, LoadSettings then LoadLateSettings, with
 * a LoadContext whose outside answers come from the fixture. SaveSettings writes the controls back
 * to the settings folder, keeps a backup and makes the file private. When it cannot write, it
 * raises an error naming the file. The cases cover defaults, defaults derived from other controls,
 * quoting and list syntax, values in older forms, and files that cannot be read or written.
 */
#include "settings/settings_file.h"

#include "settings/builtin_defaults.h"
#include "settings_fixture.h"
#include "support/posix_only.h"
#include "platform/paths.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace vex {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public test::SettingsFixture {
protected:
  std::string iniPath() const { return context.settingsDir + SettingsFileName; }
  // Runs both passes on one parsed file, in start-up order; some controls, such as the page
  // profile list, are filled only by the second pass.
  void load(Settings& target) {
    const IniFile ini = IniFile::load(iniPath());
    LoadSettings(ini, target, context);
    LoadLateSettings(ini, target, context);
  }
  // Replaces the settings file with the given text and loads it into the fixture's own settings.
  void loadText(const std::string& text) {
    test::writeFile(iniPath(), text);
    load(settings);
  }
};

// With no file every control takes its default; some defaults come from the context: the log path
// lies in the settings folder, rempwd is the user name and _ver is the answer of
// detectAntivirusVersion.
TEST_F(SettingsFileTest, MissingFileGivesEveryDefault) {
  fs::create_directories(context.dataDir);
  load(settings);
  EXPECT_TRUE(settings.checked("offforce"));
  EXPECT_FALSE(settings.checked("timerauto"));
  EXPECT_EQ(settings.text("copybuf"), "64");
  EXPECT_EQ(settings.itemIndex("tray"), 1);
  EXPECT_EQ(settings.itemIndex("loglevel"), 2);
  EXPECT_EQ(settings.text("logpath"), context.settingsDir + "vexbase.log");
  EXPECT_EQ(settings.text("rempwd"), "ivan");
  EXPECT_EQ(settings.text("_ver"), "433");
  EXPECT_EQ(settings.text("pre"), "Московское время ");
  EXPECT_EQ(settings.items("always"), defaults::alwaysUpdated());
  EXPECT_EQ(settings.items("dir"), std::vector<std::string>{defaults::UpdateAddress});
  EXPECT_EQ(settings.text("dir"), defaults::UpdateAddress);
  EXPECT_EQ(settings.items("ignor"), std::vector<std::string>{"drwebase.vdb"});
  EXPECT_EQ(settings.text("ssoft"), "Vexbase by Tarn, build 30.11.2006, 23:07:07");
  EXPECT_EQ(settings.text("ldirpath"), "%vexbasepath%http/");
  EXPECT_EQ(settings.text("zipfile"), "bases.zip");
  EXPECT_EQ(settings.items("intprof"), defaults::pageProfileNames());
  EXPECT_TRUE(settings.items("mdirs").empty());
  EXPECT_FALSE(settings.checked("synctime")) << "syncsystime absent";
  EXPECT_FALSE(settings.checked("askex")) << "autorunexitask absent";
  // The anecdote box also needs its file in the data folder, which does not exist here.
  EXPECT_FALSE(settings.checked("allowanecs")) << "no anecdote file beside the program";
  EXPECT_EQ(settings.time("offtime"), (TimeOfDay{0, 0, 0}));
}

// With no stored bases folder the loader asks findAntivirusFolder, and avpath and zipfile then
// derive from locbase, so controls must load in table order.
TEST_F(SettingsFileTest, DefaultsTakenFromEarlierControls) {
  context.findAntivirusFolder = [] { return std::string("/opt/drweb/"); };
  load(settings);
  EXPECT_EQ(settings.text("locbase"), "/opt/drweb/");
  EXPECT_EQ(settings.text("avpath"), "/opt/drweb/");
  EXPECT_EQ(settings.text("zipfile"), "/opt/drweb/bases.zip");
}

// A stored folder is taken as it stands: the search is not run and the path is not checked for
// existence.
TEST_F(SettingsFileTest, StoredBasesFolderIsKeptEvenWhenMissing) {
  bool searched = false;
  context.findAntivirusFolder = [&] {
    searched = true;
    return std::string("/opt/drweb/");
  };
  loadText("[main]\nlocalpath=/gone/bases/\n");
  EXPECT_FALSE(searched);
  EXPECT_EQ(settings.text("locbase"), "/gone/bases/");
}

// The command run after an update defaults to the scanner program inside avpath, joined with the
// platform delimiter, but only when that folder exists; otherwise it stays empty.
TEST_F(SettingsFileTest, CommandAfterUpdateDefaultsToTheScannerWhenItsFolderExists) {
  const std::string av = dir / "drweb";
  fs::create_directory(av);
  loadText("[main]\navpath=" + av + "\n");
  EXPECT_EQ(settings.text("run"), av + platform::PathDelimiter + "drweb32w.exe");

  Settings other = freshSettings();
  test::writeFile(iniPath(), "[main]\navpath=/no/such/folder\n");
  load(other);
  EXPECT_EQ(other.text("run"), "");
}

// Section names match without regard to case, as [Main] shows; list items with blanks are quoted
// and #eol ends the list; quotes keep the outer blanks of a text.
TEST_F(SettingsFileTest, HandWrittenFileLoadsAndSavesByTheRules) {
  const std::string iupdate = "[main-iupdate]\n; profiles kept by the page-parsing update\n"
                              "drweb.comintpage=http://example.org/page\n\n";
  loadText("[Main]\n"
           "unknownkey=whatever\n"
           "multicopydirs=\"/srv/my bases/\",#eol\n"
           "pretext=\"  quoted  \"\n"
           "altcopybufsize=lots\n"
           "traymode33=four\n"
           "offforce=0\n"
           "ruvarozev=17\n"
           "useftp=yes\n"
           "offtimertime=7:05:09\n"
           "sheditems=08:00,\"12:30\"\n" +
           iupdate);
  EXPECT_EQ(settings.items("mdirs"), std::vector<std::string>{"/srv/my bases/"});
  EXPECT_EQ(settings.text("pre"), "  quoted  ");
  EXPECT_EQ(settings.text("copybuf"), "64") << "an unreadable number gives the default";
  // traymode33=four cannot be read, so the tray index keeps its default of 1.
  EXPECT_EQ(settings.itemIndex("tray"), 1);
  EXPECT_FALSE(settings.checked("offforce"));
  // The key ruvarozev feeds the control xroll; key names and control names differ and the key
  // table pairs them.
  EXPECT_TRUE(settings.checked("xroll")) << "any whole number but 0 is true";
  EXPECT_FALSE(settings.checked("useftp")) << "not a number: the default";
  // A time may omit leading zeros; the save writes two digits for each part.
  EXPECT_EQ(settings.time("offtime"), (TimeOfDay{7, 5, 9}));
  EXPECT_EQ(settings.items("shedlist"), (std::vector<std::string>{"08:00", "12:30"}));

  // The save drops keys the table does not know and copies the main-iupdate section, comment and
  // blank line included, as it stood. It writes normalized values, such as 64 in place of lots.
  SaveSettings(settings, context.settingsDir);
  const std::string saved = test::readFile(iniPath());
  EXPECT_EQ(saved.find("unknownkey"), std::string::npos);
  EXPECT_NE(saved.find(iupdate), std::string::npos) << saved;
  EXPECT_NE(saved.find("multicopydirs=\"/srv/my bases/\",#eol\n"), std::string::npos);
  EXPECT_NE(saved.find("altcopybufsize=64\n"), std::string::npos);
  EXPECT_NE(saved.find("offtimertime=07:05:09\n"), std::string::npos);

  // Reading the saved file again gives back the same list item and the quoted text with its
  // blanks.
  Settings reread = freshSettings();
  load(reread);
  EXPECT_EQ(reread.items("mdirs"), std::vector<std::string>{"/srv/my bases/"});
  EXPECT_EQ(reread.text("pre"), "  quoted  ");
}

// Without the end marker the final item is dropped: /a/,/b/ yields only /a/.
TEST_F(SettingsFileTest, EndMarkerMissingCostsTheLastItem) {
  loadText("[main]\nmulticopydirs=/a/,/b/\n");
  EXPECT_EQ(settings.items("mdirs"), std::vector<std::string>{"/a/"});
}

TEST_F(SettingsFileTest, EveryKeyRoundTrips) {
  // Give every keyed control a value that differs from its default, save, and read back.
  int n = 0;
  // n numbers the keys so each control gets a value unlike the default: boxes alternate, indexes
  // cycle through 0 to 2 and times vary their seconds as n mod 60.
  for (const KeySpec& spec : keyTable()) {
    ++n;
    switch (spec.field) {
    case Field::Checked: settings.setChecked(spec.control, n % 2 == 0); break;
    case Field::ItemIndex: settings.setItemIndex(spec.control, n % 3); break;
    case Field::Selection: settings.setText(spec.control, "item " + std::to_string(n)); break;
    // Plain texts carry a comma, quotes and outer blanks that the quoting must keep; integer texts
    // get 1000 + n so they stay valid numbers.
    case Field::Text:
      settings.setText(spec.control, spec.type == ValueType::Integer ? std::to_string(1000 + n)
                                                                     : " value, \"" + std::to_string(n) + "\" ");
      break;
    // Items holding a blank, a comma and a quote test the list quoting.
    case Field::Items: settings.setItems(spec.control, {"a b", "c,d", "e\"f", std::to_string(n)}); break;
    case Field::Time: settings.setTime(spec.control, {23, 59, n % 60}); break;
    }
  }
  settings.setChecked("servsoftdef", false); // else the stored server text is not read back
  settings.setText("proxy", "proxy.local");  // "*" would ask the system instead
  settings.setText("ldirpath", "/srv/catalog/");
  // The data files exist so that options which need them are read back rather than cleared.
  fs::create_directories(context.dataDir + "data");
  for (const char* f : {"anecs.dat", "russian.cdt", "dates.edt", "birthdays.edt", "saints.edt"})
    test::writeFile(context.dataDir + f, "");
  SaveSettings(settings, context.settingsDir);

  Settings reread = freshSettings();
  load(reread);
  for (const KeySpec& spec : keyTable()) {
    if (spec.control == "transl") continue; // decided with the switches, tested apart
    EXPECT_EQ(reread.state(spec.control), settings.state(spec.control)) << spec.key;
  }
}

// The voice is stored by its name; older files stored its place in the list.
TEST_F(SettingsFileTest, SelectionIsANameOrTheIndexOfAnOlderFile) {
  // Each case gives the stored voiceengine value, or none, with the expected text and index. A
  // name fills the text with index -1, a number from an older file fills only the index, and no
  // key leaves both empty.
  struct Case {
    const char* stored; // null: no key
    std::string text;
    int index;
  } cases[] = {{"Russian (Latvia)", "Russian (Latvia)", -1}, {"2", "", 2}, {nullptr, "", -1}};
  for (const auto& c : cases) {
    const std::string value = c.stored ? c.stored : "";
    Settings s = freshSettings();
    test::writeFile(iniPath(), c.stored ? "[main]\nvoiceengine=" + value + "\n" : "[main]\n");
    load(s);
    EXPECT_EQ(s.text("vmods"), c.text) << value;
    EXPECT_EQ(s.itemIndex("vmods"), c.index) << value;
    // The save writes the value back in the form it was read, name or number.
    SaveSettings(s, context.settingsDir);
    EXPECT_NE(test::readFile(iniPath()).find("\nvoiceengine=" + value + "\n"), std::string::npos)
        << "written back as read: " << value;
  }
}

// While serversoftwaredefault is 1 the stored text is replaced by the built-in one, and the
// built-in text is what gets saved; with 0 the stored Apache is used.
TEST_F(SettingsFileTest, ServerSoftwareIgnoredWhileTheDefaultIsChosen) {
  loadText("[main]\nserversoftwaredefault=1\nserversoftware=Apache\n");
  EXPECT_EQ(settings.text("ssoft"), "Vexbase by Tarn, build 30.11.2006, 23:07:07");
  SaveSettings(settings, context.settingsDir);
  EXPECT_NE(test::readFile(iniPath()).find("serversoftware=Vexbase by Tarn"), std::string::npos);

  Settings custom = freshSettings();
  test::writeFile(iniPath(), "[main]\nserversoftwaredefault=0\nserversoftware=Apache\n");
  load(custom);
  EXPECT_EQ(custom.text("ssoft"), "Apache");
}

// With proxy=* the host and port come from context.systemProxy and the stored 8080 is dropped; no
// system proxy leaves both empty. A named host keeps its stored port.
TEST_F(SettingsFileTest, ProxyStarAsksTheSystemAndIgnoresTheStoredPort) {
  struct Case {
    std::optional<ProxyAddress> system;
    std::string host;
    std::string port;
  } cases[] = {{ProxyAddress{"cache.office", "3128"}, "cache.office", "3128"},
               {std::nullopt, "", ""}};
  for (const auto& c : cases) {
    Settings s = freshSettings();
    context.proxyFromSystem = false;
    context.systemProxy = [&] { return c.system; };
    test::writeFile(iniPath(), "[main]\nproxy=*\nproxyport=8080\n");
    load(s);
    EXPECT_EQ(s.text("proxy"), c.host);
    EXPECT_EQ(s.text("pport"), c.port);
  }
  Settings fixed = freshSettings();
  context.proxyFromSystem = false;
  test::writeFile(iniPath(), "[main]\nproxy=gate\nproxyport=8080\n");
  load(fixed);
  EXPECT_EQ(fixed.text("pport"), "8080");
}

TEST_F(SettingsFileTest, TransliterationDecision) {
  // Fields: forceRussian, the switch, the stored translit value, the expected box and the mode the
  // loader leaves in the context. With forceRussian the box is cleared and the mode stays as the
  // switch set it. Otherwise a switch that is on checks the box and keeps the mode on. With the
  // switch off, the stored value decides both.
  struct Case {
    bool forceRussian;
    bool switchedOn;
    const char* stored;
    bool boxChecked;
    bool mode;
  } cases[] = {
      {false, false, "1", true, true},  {false, false, "0", false, false},
      {false, true, "0", true, true},   {true, false, "1", false, false},
      {true, true, "1", false, true},
  };
  for (const auto& c : cases) {
    Settings s = freshSettings();
    context.forceRussian = c.forceRussian;
    context.translitMode = c.switchedOn;
    test::writeFile(iniPath(), std::string("[main]\ntranslit=") + c.stored + "\n");
    load(s);
    EXPECT_EQ(s.checked("transl"), c.boxChecked) << c.forceRussian << c.switchedOn << c.stored;
    EXPECT_EQ(context.translitMode, c.mode) << c.forceRussian << c.switchedOn << c.stored;
  }
}

// A missing module is said in the log when it matters; the user's choice stays.
TEST_F(SettingsFileTest, SelfExtractorOptionIsKeptWithoutTheDataFolder) {
  loadText("[main]\nzipsfx=1\n");
  // The data folder does not exist, yet the stored choice is loaded.
  EXPECT_TRUE(settings.checked("zsfx"));
}

// The profile list is read only by LoadLateSettings, so after the first pass it is still empty.
TEST_F(SettingsFileTest, ProfilesWaitForTheLogFile) {
  test::writeFile(iniPath(), "[main]\navintellectualupdates=one,two\n");
  const IniFile ini = IniFile::load(iniPath());
  LoadSettings(ini, settings, context);
  EXPECT_TRUE(settings.items("intprof").empty());
  LoadLateSettings(ini, settings, context);
  EXPECT_EQ(settings.items("intprof"), (std::vector<std::string>{"one", "two"}));
}

// The time servers live in their own file. On load, CRLF lines are split, blank lines are skipped
// and file order is kept. The save sorts without regard to case, so A.example comes first, and it
// ends lines with LF. A missing file leaves the current list as it was.
TEST_F(SettingsFileTest, TimeServersLoadAndSaveSorted) {
  test::writeFile(context.settingsDir + TimeServersFileName, "b.example\r\nA.example\r\n\r\nc.example\r\n");
  loadTimeServers(context.settingsDir + TimeServersFileName, settings);
  EXPECT_EQ(settings.items("times"), (std::vector<std::string>{"b.example", "A.example", "c.example"}));
  SaveSettings(settings, context.settingsDir);
  EXPECT_EQ(test::readFile(context.settingsDir + TimeServersFileName), "A.example\nb.example\nc.example\n");

  const auto builtIn = settings.items("times");
  loadTimeServers(dir / "missing", settings);
  EXPECT_EQ(settings.items("times"), builtIn);
}

// The saved file is readable and writable by its owner only, mode 0600.
TEST_F(SettingsFileTest, SettingsFileIsPrivate) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  SaveSettings(settings, context.settingsDir);
  struct stat st {};
  ASSERT_EQ(stat(iniPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The folder is made read-only; the error text must contain the folder path with its trailing
// slash.
TEST_F(SettingsFileTest, UnwritableFolderRaisesWithTheFileName) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string folder = dir / "locked";
  fs::create_directory(folder);
  chmod(folder.c_str(), 0555);
  test::WithoutPermissionOverride asUser;
  try {
    SaveSettings(settings, folder);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find(folder + "/"), std::string::npos) << e.what();
  }
}

// A save that changes the file keeps the one before it, private like the settings; a save
// that changes nothing leaves that backup alone, so it still holds the file before a bad save.
TEST_F(SettingsFileTest, ASaveThatChangesTheFileKeepsThePreviousOne) {
  // The first save rewrites a hand-written file, so the backup holds that hand-written text
  // exactly.
  const std::string written = "; by hand\n[main]\nlocalpath=/srv/bases/\n";
  test::writeFile(iniPath(), written);
  load(settings);
  ASSERT_TRUE(SaveSettings(settings, context.settingsDir));
  EXPECT_EQ(test::readFile(iniPath() + ".bak"), written);
#ifndef _WIN32 // Windows keeps a file to its owner by an access list, not by mode bits
  struct stat st {};
  ASSERT_EQ(stat((iniPath() + ".bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
  const std::string firstSave = test::readFile(iniPath());
  EXPECT_NE(firstSave.find("localpath=/srv/bases/"), std::string::npos);

  // A second save without a change keeps that backup; only the save after locbase changes moves
  // firstSave into it.
  ASSERT_TRUE(SaveSettings(settings, context.settingsDir));
  EXPECT_EQ(test::readFile(iniPath() + ".bak"), written) << "nothing changed";
  settings.setText("locbase", "/srv/other/");
  ASSERT_TRUE(SaveSettings(settings, context.settingsDir));
  EXPECT_EQ(test::readFile(iniPath() + ".bak"), firstSave);
}

// What stands in the place of the settings file decides whether it may be written: the
// user's file is never replaced by what the program could not read or may not write.
TEST_F(SettingsFileTest, AFileThatCannotBeReadOrWrittenIsLeftAlone) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  // Each case turns the settings path into an unreadable file, a folder or a read-only file. It
  // gives the expected read failure text, which is empty for the read-only file, and a part of the
  // save error.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* readFailure;
    const char* saveError; // a part of it
  };
  const std::vector<Case> cases = {
      {"unreadable", [](const std::string& p) { test::writeFile(p, "[main]\n"), chmod(p.c_str(), 0); },
       "отказано в доступе", "отказано в доступе"},
      {"a folder", [](const std::string& p) { fs::create_directories(p); }, "это каталог", "это каталог"},
      {"read-only", [](const std::string& p) { test::writeFile(p, "[main]\n"), chmod(p.c_str(), 0444); }, "",
       "защищен от записи"},
  };
  const test::WithoutPermissionOverride asUser;
  for (const Case& c : cases) {
    // remove_all is needed because the folder case leaves a directory at the path.
    fs::remove_all(iniPath());
    c.make(iniPath());
    std::string failure;
    readSettingsFile(iniPath(), failure);
    EXPECT_EQ(failure, c.readFailure) << c.name;
    try {
      SaveSettings(settings, context.settingsDir);
      ADD_FAILURE() << c.name << ": saved";
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(iniPath()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.saveError), std::string::npos) << e.what();
    }
    // A failed save leaves no backup behind.
    EXPECT_FALSE(fs::exists(iniPath() + ".bak")) << c.name;
    // Permission is restored so the content can be compared; a folder has no content to compare.
    chmod(iniPath().c_str(), 0600);
    if (!fs::is_directory(iniPath())) {
      EXPECT_EQ(test::readFile(iniPath()), "[main]\n") << c.name;
    }
  }

  // The file start-up could not read stays untouched even once it can be read again.
  fs::remove_all(iniPath());
  test::writeFile(iniPath(), "[main]\nlocalpath=/srv/bases/\n");
  std::string failure;
  readSettingsFile(iniPath(), failure);
  EXPECT_EQ(failure, "");
  // The third argument is the file start-up could not read; SaveSettings returns false and leaves
  // that file as it is, even though it can now be read.
  EXPECT_FALSE(SaveSettings(settings, context.settingsDir, iniPath()));
  EXPECT_EQ(test::readFile(iniPath()), "[main]\nlocalpath=/srv/bases/\n");
  EXPECT_TRUE(fs::exists(context.settingsDir + TimeServersFileName)) << "the time server list is its own file";
}

} // namespace
} // namespace vex
