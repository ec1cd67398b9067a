#include "distribution/local_catalog.h"

#include "settings/control_inventory.h"
#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace vex {
namespace {

namespace fs = std::filesystem;

TEST(CatalogFolder, EndangeringIsJudgedOnNormalisedPaths) {
  EXPECT_TRUE(catalogFolderEndangers("/srv/drweb/bases", "/srv/drweb/bases/", ""));
  EXPECT_TRUE(catalogFolderEndangers("/srv/drweb/", "/srv/drweb/bases/", ""));
  EXPECT_TRUE(catalogFolderEndangers("/srv/drweb/", "", "/srv/drweb"));
  EXPECT_TRUE(catalogFolderEndangers("/srv/drweb/bases/../bases/", "/srv/drweb/bases", ""));
  EXPECT_TRUE(catalogFolderEndangers("/srv/drweb/bases/http/", "/srv/drweb/bases/", ""));
  EXPECT_TRUE(catalogFolderEndangers("//", "", ""));
  EXPECT_TRUE(catalogFolderEndangers("", "", ""));
  EXPECT_FALSE(catalogFolderEndangers("/srv/drweb/http/", "/srv/drweb/bases/", "/srv/drweb/"));
  EXPECT_FALSE(catalogFolderEndangers("/srv/drweb/basesx/", "/srv/drweb/bases/", ""));
  EXPECT_FALSE(catalogFolderEndangers("/srv/http/", "", ""));
  // The folders beside the catalog are not touched by a build: they endanger nothing.
  EXPECT_FALSE(catalogFolderEndangers("/srv/http/", "", "/srv/http.new/"));
  EXPECT_FALSE(catalogFolderEndangers("/srv/http/", "/srv/http.old/bases/", ""));
}

TEST(CatalogFolder, ResolvesTheFolderOfLdirpath) {
  SKIP_ON_WINDOWS(vex::test::PosixPaths);
  const PathVarFolders variables{"/opt/vexbase/", "/home/u/.local/share/vexbase/system",
                                 "/home/u/.config/vexbase/"};
  const std::pair<std::string, std::string> cases[] = {
      {"%vexbasepath%http/", "/opt/vexbase/http/"},
      {"%vexbasepath%\\http\\", "/opt/vexbase/http/"},
      {"%VEXBASEPATH%http", "/opt/vexbase/http/"},
      {"%WINDIR%\\http", "/home/u/.config/vexbase/http/"},
      {"/srv/catalog", "/srv/catalog/"},
      {"/srv/catalog/", "/srv/catalog/"},
      {"%NO_SUCH_VEXBASE_VARIABLE%/srv", "/srv/"},
      {"", "/"},
  };
  for (const auto& [text, folder] : cases)
    EXPECT_EQ(resolveCatalogDir(text, variables), folder) << text;
}

class CatalogFolderPicker : public test::EngineFixture {
protected:
  CatalogFolderPicker() {
    fs::create_directories(bases);
    settings.setText("locbase", bases + "/");
    settings.setText("avpath", program + "/");
  }

  const std::string program = dir / "drweb";
  const std::string bases = dir / "drweb/bases";
  FolderRoutines folders{log};
  Settings settings{controlInventory()};
};

TEST_F(CatalogFolderPicker, RefusesTheBasesAndWhatHoldsThem) {
  for (const std::string& folder : {bases, program, dir.path(), bases + "/http"}) {
    ui.clear();
    EXPECT_FALSE(acceptCatalogFolder(folder, settings, folders, dialogs)) << folder;
    ASSERT_EQ(ui.messages().size(), 1u) << folder;
    EXPECT_EQ(ui.messages()[0].kind, InfoKind::Error);
  }
  EXPECT_FALSE(fs::exists(bases + "/http")); // refused before it is created
}

TEST_F(CatalogFolderPicker, RefusesAFolderItCannotWrite) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string readOnly = dir / "ro";
  fs::create_directory(readOnly);
  chmod(readOnly.c_str(), 0555);
  {
    test::WithoutPermissionOverride asUser;
    EXPECT_FALSE(acceptCatalogFolder(readOnly, settings, folders, dialogs));
  }
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Нет прав для записи или носитель только для чтения");
  EXPECT_EQ(ui.messages()[0].kind, InfoKind::Error);
}

TEST_F(CatalogFolderPicker, TakesAndCreatesAnyOtherFolder) {
  EXPECT_TRUE(acceptCatalogFolder(dir / "fresh/http", settings, folders, dialogs));
  EXPECT_TRUE(fs::is_directory(dir / "fresh/http"));
  EXPECT_TRUE(acceptCatalogFolder(program + "/http", settings, folders, dialogs));
  EXPECT_TRUE(ui.messages().empty());
}

} // namespace
} // namespace vex
