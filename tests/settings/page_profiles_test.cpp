/*
 * Checks how update-page profiles are chosen by server name and port and kept in the settings
 * file. Each profile holds a page address, a bases folder and a quote character.
 * builtInPageProfile answers from built-in tables, and readPageProfile lays keys saved in the
 * main-iupdate section over that answer.
 */
#include "settings/page_profiles.h"

#include "settings/builtin_defaults.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(PageProfiles, BuiltInProfilesAndTheSampleForNewNames) {
  EXPECT_EQ(builtInPageProfile("drweb.com", 16555),
            (PageProfile{defaults::VendorUpdatePage, defaults::VendorBasesPrefix, "\""}));
  EXPECT_EQ(builtInPageProfile("drweb-mirror.net", 16555).quote, "'");
  // The local server's profile puts the given port into its page address.
  EXPECT_EQ(builtInPageProfile("LocalHost", 8080), (PageProfile{"http://localhost:8080/", "/", "\""}));
  EXPECT_EQ(builtInPageProfile("office", 16555),
            (PageProfile{defaults::SampleProfilePage, defaults::SampleProfileFolder, "\""}));
}

TEST(PageProfiles, SavedKeysWinAndMissingOnesComeFromTheBuiltInProfile) {
  test::ScratchDir dir;
  const std::string path = dir / "vexbase.ini";
  // Saved keys are named by the profile name followed by the key, so LocalHostinttofind overrides
  // only that profile's folder.
  test::writeFile(path, "[main]\nuseshed=1\n[main-iupdate]\nLocalHostinttofind=/bases/\n");
  IniFile ini = IniFile::load(path);
  EXPECT_EQ(readPageProfile(ini, "LocalHost", 16555), (PageProfile{"http://localhost:16555/", "/bases/", "\""}));

  writePageProfile(ini, "office", {"http://files.office/page.html", "http://files.office/bases/", " "});
  ASSERT_TRUE(ini.save(path, true));
  ini = IniFile::load(path);
  // A blank quote character survives the file.
  EXPECT_EQ(readPageProfile(ini, "office", 16555),
            (PageProfile{"http://files.office/page.html", "http://files.office/bases/", " "}));

  erasePageProfile(ini, "office");
  // After the erase, the profile falls back to the built-in sample for unknown names, and keys of
  // other sections and profiles stay.
  EXPECT_EQ(readPageProfile(ini, "office", 16555), builtInPageProfile("office", 16555));
  EXPECT_EQ(ini.read("main", "useshed"), "1");
  EXPECT_EQ(ini.read("main-iupdate", "LocalHostinttofind"), "/bases/");
}

} // namespace
} // namespace vex
