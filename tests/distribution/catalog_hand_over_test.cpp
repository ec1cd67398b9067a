// One computer's bases through its catalog and built-in server to a second computer, by the
// update list and by the "LocalHost" page profile.
#include "distribution/http_server.h"
#include "distribution/local_catalog.h"
#include "support/posix_only.h"
#include "update/internet_update_fixture.h"

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;

class ServedCatalog : public ServerProgram {
public:
  explicit ServedCatalog(EventLog& log) : m_log(log) {}
  bool busy() const override { return false; }
  void remoteUpdate() override {}
  void log(const std::string& text, LogKind kind, LogLevel level) override { m_log.WriteLog(text, kind, level); }

private:
  EventLog& m_log;
};

class CatalogHandOverTest : public InternetUpdateTest {
protected:
  CatalogHandOverTest() { fs::create_directories(firstBases); }

  // The first computer: its bases into the catalog, the catalog served on loopback.
  void serveCatalog() {
    Settings first = settings;
    first.setText("locbase", firstBases);
    first.setText("avpath", dir / "first-program/");
    first.setItems("hidx", {".vdb"});
    first.setChecked("usecrc", true);
    const FileCopier copier(log, checksum, CopyOptions{});
    ASSERT_TRUE(BuildLocalCatalog({ui, log, dialogs, translit, checksum, folders, copier, catalog}, first, "433", -1));
    HttpServerConfig config;
    config.port = test::freeLoopbackPort();
    config.catalog.catalogFolder = catalog;
    ASSERT_TRUE(server.start(config, served));
    root = "http://127.0.0.1:" + std::to_string(config.port) + "/";
  }
  std::string firstBases = dir / "first-bases/";
  std::string catalog = dir / "catalog/";
  ServedCatalog served{log};
  HttpServer server;
  std::string root;
};

// Names a client can put into an address as they are reach the second computer; those it
// cannot stay out of the catalog with a line, and the rest goes on.
TEST_F(CatalogHandOverTest, OddNamesThroughCatalogAndServer) {
  const std::vector<std::string> fit = {"drw50001.vdb", "drw(2)&x=1;y+z.vdb", "drw'3'.vdb", "drw~4@5.vdb"};
  const std::vector<std::string> unfit =
      test::namesThisSystemAllows({"drwtoday (2).vdb", "drw#1.vdb", "drw%1.vdb", "drw?1.vdb"});
  for (const std::string& name : fit) test::writeFile(firstBases + name, "fits: " + name);
  for (const std::string& name : unfit) test::writeFile(firstBases + name, "unfit");
  serveCatalog();
  ASSERT_TRUE(runUpdateFrom(root)) << ::testing::PrintToString(ui.logTexts());
  for (const std::string& name : fit) EXPECT_EQ(test::readFile(bases + name), "fits: " + name) << name;
  for (const std::string& name : unfit) {
    EXPECT_FALSE(test::exists(bases + name)) << name;
    EXPECT_TRUE(logged("LocB: Файл не включен в каталог: имя " + name + " недопустимо в адресе URL.")) << name;
  }
}

// The built-in "LocalHost" profile reads the catalog page of this computer's own server,
// whose links are relative to it.
TEST_F(CatalogHandOverTest, TheLocalHostProfileReadsOurOwnCatalogPage) {
  test::writeFile(firstBases + "drw50001.vdb", "one");
  test::writeFile(firstBases + "drwtoday.vdb", "today");
  serveCatalog();
  settings.setChecked("forcezip", true);
  settings.setText("intpage", root);
  settings.setText("intshab", "/");
  settings.setText("intkav", "\"");
  ASSERT_TRUE(runUpdateFrom(root)) << ::testing::PrintToString(ui.logTexts());
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "one");
  EXPECT_EQ(test::readFile(bases + "drwtoday.vdb"), "today");
}

} // namespace
} // namespace vex
