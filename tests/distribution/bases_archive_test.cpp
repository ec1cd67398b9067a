#include "distribution/bases_archive.h"

#include "distribution/archive_names.h"
#include "settings/control_inventory.h"
#include "update/zip_reader.h"

#include "support/engine_fixture.h"
#include "platform/paths.h"

#include <gmock/gmock.h>
#include <zip.h>

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ArchiveNames, WindowsMasksIgnoreLetterCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"drw50001.vdb", "*.vdb", true},  {"DRW50001.VDB", "*.vdb", true},   {"drweb.txt", "d*.txt", true},
      {"readme.txt", "d*.txt", false},  {"drw50001.vdb", "drw?0001.*", true}, {"drw.vdb", "drw?.vdb", false},
      {"bases", "*.*", false},          {"a.b.c", "*.c", true},           {"anything", "*", true},
      {"", "*", true},                  {"abc", "a*b*c", true},           {"acb", "a*b*c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
  EXPECT_THAT(masksOf(" *.vdb ; d*.txt;;"), ElementsAre("*.vdb", "d*.txt"));
}

TEST(ArchiveNames, DosNamesFitEightDotThreeAndStayUnique) {
  std::set<std::string> taken;
  EXPECT_EQ(dosShortName("drw50001.vdb", taken), "drw50001.vdb");
  EXPECT_EQ(dosShortName("drwlongname.vdb", taken), "DRWLON~1.VDB");
  EXPECT_EQ(dosShortName("drwlongother.vdb", taken), "DRWLON~2.VDB");
  EXPECT_EQ(dosShortName("drwtoday.description", taken), "DRWTOD~1.DES");
  EXPECT_EQ(dosShortName("two.dots.txt", taken), "TWODOT~1.TXT");
  EXPECT_EQ(dosShortName("noext-longname", taken), "NOEXT-~1");
}

std::vector<std::string> membersOf(const std::string& path) {
  std::vector<std::string> names;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) return {"(cannot open, libzip error " + std::to_string(error) + ")"};
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  zip_discard(archive);
  return names;
}

class BasesArchiveTest : public test::EngineFixture {
protected:
  BasesArchiveTest() {
    fs::create_directories(bases + "sub");
    test::writeFile(bases + "drw50001.vdb", "first base");
    test::writeFile(bases + "drwtoday.vdb", "today's base");
    test::writeFile(bases + "drweb.txt", "what is new");
    test::writeFile(bases + "readme.txt", "not wanted");
    test::writeFile(bases + "sub/drw50002.vdb", "in a sub-folder");
    test::writeFile(bases + "bases.zip", "an old archive");
    test::writeFile(dir / "win.dsfx", "MZ windows stub");
    test::writeFile(dir / "dos.dsfx", "MZ dos stub");
    settings.setText("locbase", bases);
    settings.setText("zipfile", bases + "bases.zip");
    settings.setText("zipmasks", "*.vdb;d*.txt");
    settings.setText("winsfx", dir / "win.dsfx");
    settings.setText("dossfx", dir / "dos.dsfx");
  }
  bool make() { return MakeBasesArchive({ui, log, translit, folders}, settings); }

  std::string bases = dir / "bases/";
  Settings settings{controlInventory()};
  FolderRoutines folders{log};
};

TEST_F(BasesArchiveTest, MatchingFilesArePackedButNotTheArchiveItself) {
  ASSERT_TRUE(make()) << ::testing::PrintToString(logged());
  EXPECT_THAT(membersOf(bases + "bases.zip"), ElementsAre("drw50001.vdb", "drweb.txt", "drwtoday.vdb"));
  {
    // Closed again at once: Windows replaces no file that is open.
    ZipReader reader(bases + "bases.zip");
    ASSERT_TRUE(reader.extract("drwtoday.vdb", dir / "out.vdb"));
  }
  EXPECT_EQ(test::readFile(dir / "out.vdb"), "today's base");
  const auto lines = logged();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Файл успешно удален \"" + bases + "bases.zip\"."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Создаем zip-архив: " + bases + "bases.zip."), lines.end());
  EXPECT_EQ(lines.back(), "Zip-архив создан " + bases + "bases.zip.");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Zip: drweb.txt."), lines.end());

  EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"0:Создание Zip-архива", "0:Архив успешно создан"}));

  // A second archive replaces the first, and still does not hold itself.
  ASSERT_TRUE(make());
  EXPECT_THAT(membersOf(bases + "bases.zip"), ElementsAre("drw50001.vdb", "drweb.txt", "drwtoday.vdb"));
}

TEST_F(BasesArchiveTest, SelfExtractingProgramReplacesTheZip) {
  test::writeFile(bases + "bases.exe", "an old program");
  settings.setChecked("zsfx", true);
  ASSERT_TRUE(make()) << ::testing::PrintToString(logged());
  EXPECT_FALSE(fs::exists(bases + "bases.zip"));
  const std::string program = test::readFile(bases + "bases.exe");
  EXPECT_TRUE(program.starts_with("MZ windows stub"));
  // Zip readers find the members behind the module.
  EXPECT_THAT(membersOf(bases + "bases.exe"), ElementsAre("drw50001.vdb", "drweb.txt", "drwtoday.vdb"));
  ZipReader reader(bases + "bases.exe");
  ASSERT_TRUE(reader.extract("drw50001.vdb", dir / "out.vdb")) << reader.error();
  EXPECT_EQ(test::readFile(dir / "out.vdb"), "first base");
}

TEST_F(BasesArchiveTest, DosModeStoresShortNamesAndUsesTheDosModule) {
  test::writeFile(bases + "drwlongname.vdb", "long");
  settings.setChecked("dosm", true);
  settings.setChecked("zsfx", true);
  ASSERT_TRUE(make());
  EXPECT_TRUE(test::readFile(bases + "bases.exe").starts_with("MZ dos stub"));
  EXPECT_THAT(membersOf(bases + "bases.exe"), ElementsAre("drw50001.vdb", "drweb.txt", "DRWLON~1.VDB", "drwtoday.vdb"));
}

// An empty or relative name would drop the archive wherever the program was started: the
// default name beside the bases folder is used, and the log says so.
TEST_F(BasesArchiveTest, ANameWithoutAFolderFallsBackBesideTheBases) {
  for (const char* name : {"", "bases.zip", "sub/archive.zip", "/"}) {
    ui.clear();
    fs::remove(dir / "bases.zip");
    settings.setText("zipfile", name);
    ASSERT_TRUE(make()) << name;
    EXPECT_THAT(membersOf(dir / "bases.zip"), ElementsAre("drw50001.vdb", "drweb.txt", "drwtoday.vdb")) << name;
    const std::string beside = dir.path() + platform::PathDelimiter + "bases.zip";
    EXPECT_EQ(logged().front(), "Имя архива '" + std::string(name) +
                                    "' не задано полным путем: архив будет создан как " + beside + ".");
    EXPECT_EQ(logged().back(), "Zip-архив создан " + beside + ".");
  }
  EXPECT_FALSE(fs::exists(".zip"));
  EXPECT_FALSE(fs::exists("bases.zip"));
}

TEST_F(BasesArchiveTest, FailuresAreLoggedWithTheFileThatFailed) {
  settings.setChecked("zsfx", true);
  settings.setText("winsfx", dir / "missing.dsfx");
  EXPECT_FALSE(make());
  EXPECT_THAT(logged().back(), HasSubstr("не найден модуль самораспаковки '" + (dir / "missing.dsfx") + "'"));
  EXPECT_FALSE(fs::exists(bases + "bases.exe"));

  settings.setChecked("zsfx", false);
  settings.setText("zipfile", dir / "no-such-folder/bases.zip");
  EXPECT_FALSE(make());
  EXPECT_THAT(logged().back(), HasSubstr("Ошибка создания zip-архива '" + (dir / "no-such-folder/bases.zip") + "'"));
}

} // namespace
} // namespace vex
