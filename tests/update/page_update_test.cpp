/*
 * Tests updating from a web page. pageLinks picks links from HTML by quote and template,
 * wantedPageName decides which names to fetch, and full runs against a loopback mirror fetch bases
 * and zip archives and unpack them into the bases folder. The PageUpdateTest fixture ticks
 * "forcezip", sets a double quote as the link quote, builds archives with libzip and writes the
 * page. Before each run it points "intpage" and "intshab" at the mirror. The runs check installed
 * contents, log lines and counts, and that the temporary folders are left empty.
 */
#include "internet_update_fixture.h"

#include "update/page_links.h"
#include "update/url_text.h"

#include <gmock/gmock.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TEST(PageLinks, TakesTheFirstLinkIntoTheFolderOnEachLine) {
  const std::string page =
      "<a href=\"http://host/bases/drw50001.vdb\">one</a> <a href=\"http://host/bases/drw50002.vdb\">two</a>\n"
      "<a href=\"http://host/other/drw50003.vdb\">elsewhere</a>\n"
      "<a href='http://host/bases/drwtoday.zip'>single quotes</a>\n"
      "<a href=\"http://host/bases/drw50004.vdb>no closing quote\n"
      "text <a href=\"http://host/bases/sub/drw50005.vdb?a=1&amp;b=2\">in a sub-folder</a>\r"
      "<a href=\"http://host/bases/drw50006.vdb\">after a lone CR</a>\n";
  // A lone CR ends a line just as LF does. A link in a sub-folder still falls under the template,
  // and "&amp;" in it arrives decoded as "&". Only the first matching link of a line counts, so
  // drw50002 on the first line is not taken.
  EXPECT_THAT(pageLinks(page, "\"", "http://host/bases/"),
              ElementsAre("http://host/bases/drw50001.vdb", "", "http://host/bases/sub/drw50005.vdb?a=1&b=2",
                          "http://host/bases/drw50006.vdb"));
  // With a single quote as the quote, only the single-quoted line matches.
  EXPECT_THAT(pageLinks(page, "'", "http://host/bases/"), ElementsAre("http://host/bases/drwtoday.zip"));
}

TEST(PageLinks, AQuoteOfSeveralBytesOrOneInsideTheTemplateDoesNotCutTheLink) {
  // "«" is two bytes in UTF-8 and must be taken whole as the quote.
  EXPECT_THAT(pageLinks("<a href=«http://host/bases/drw50001.vdb«>one</a>", "«", "http://host/bases/"),
              ElementsAre("http://host/bases/drw50001.vdb"));
  // The quote just before the template opens the link, and the template's own leading quote stays
  // in the result.
  EXPECT_THAT(pageLinks("<a href=\"\"bases/drw50002.vdb\">two</a>", "\"", "\"bases/"),
              ElementsAre("\"bases/drw50002.vdb"));
}

TEST(WantedPageName, MissingBasesAndArchivesOfMissingBasesAreFetched) {
  const std::set<std::string> installed = {"drw50001.vdb", "drwtoday.vdb", "drw50002.zip"};
  PageNameRules rules;
  // The callback captures the set by reference, and the set outlives every call made in the loop.
  rules.installed = [&installed](const std::string& name) { return installed.contains(name); };
  // The entry is upper case, yet drwtoday.zip, whose ".vdb" form is installed, is still wanted. So
  // this list is compared ignoring case, while "Drw50009.vdb" shows the name prefix is compared
  // with case.
  rules.always = {"DRWTODAY.VDB"};
  struct Case {
    const char* name;
    bool risky, nasty, wanted;
  };
  const std::vector<Case> cases = {
      {"drw50009.vdb", false, false, true},   {"drw50001.vdb", false, false, false},
      {"drw50009.zip", false, false, true},   {"drw50001.zip", false, false, false},
      {"drwtoday.zip", false, false, true},   // installed, but always updated
      {"drw50002.zip", false, false, true},   // its ".vdb" form is what counts
      {"readme.txt", false, false, false},    {"Drw50009.vdb", false, false, false},
      {"dwr50009.zip", false, false, true},   {"dwr50009.zip", true, false, false},
      {"dwn50009.vdb", false, true, false},   {"drwrisky.zip", true, false, false},
      {"drwnasty.vdb", false, true, false},   {"", false, false, false},
  };
  for (const Case& c : cases) {
    // Both flags are set on every row, so no flag from an earlier row carries over.
    rules.risky = c.risky;
    rules.nasty = c.nasty;
    EXPECT_EQ(wantedPageName(c.name, rules), c.wanted) << c.name << " risky " << c.risky << " nasty " << c.nasty;
  }
}

// The vendor's page with links into its bases folder; the mirror serves page and files.
class PageUpdateTest : public InternetUpdateTest {
protected:
  PageUpdateTest() {
    settings.setChecked("forcezip", true);
    settings.setText("intkav", "\"");
    fs::create_directories(www + "bases");
  }

  void zipInto(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members) {
    int error = 0;
    // ZIP_TRUNCATE replaces any earlier archive of the same name.
    zip_t* archive = zip_open((www + "bases/" + name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [member, content] : members) {
      // With freep 0 libzip does not own the buffer. It reads the data only in zip_close, and the
      // members outlive that call because they are held by the caller.
      zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
      // An ASSERT in a void helper returns only from the helper, not from the test.
      ASSERT_GE(zip_file_add(archive, member.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
  }
  void publishPage(const std::vector<std::string>& links) {
    std::string page = "<html><body>\n";
    // Each link is written as an href in double quotes on a line of its own, matching the quote
    // set in the constructor.
    for (const std::string& link : links) page += "<a href=\"" + link + "\">" + link + "</a><br>\n";
    publish("update.html", page + "</body></html>\n");
  }
  bool runPageUpdate(const test::LoopbackPeer& mirror) {
    // The page address and the link template both point at this mirror, so the template matches
    // every "/bases/" link on the page.
    settings.setText("intpage", mirror.url("/update.html"));
    settings.setText("intshab", mirror.url("/bases/"));
    return runUpdate(mirror);
  }
};

TEST_F(PageUpdateTest, BasesAndUnpackedArchivesAreInstalled) {
  publish("bases/drw50001.vdb", "plain base");
  zipInto("drwtoday.zip", {{"drwtoday.vdb", "today's base"}, {"drwtoday.txt", "what is new"}});
  publish("bases/drw50002.vdb", "already here");
  // drw50002.vdb is already installed, so it is not fetched, and the link outside "/bases/" is
  // ignored. That leaves two new files: drw50001.vdb and drwtoday.vdb from the archive.
  test::writeFile(bases + "drw50002.vdb", "already here");
  const auto mirror = startMirror();
  publishPage({mirror.url("/bases/drwtoday.zip"), mirror.url("/bases/drw50001.vdb"), mirror.url("/bases/drw50002.vdb"),
               mirror.url("/elsewhere/drw50003.vdb")});

  ASSERT_TRUE(runPageUpdate(mirror)) << ::testing::PrintToString(ui.logTexts());
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "plain base");
  EXPECT_EQ(test::readFile(bases + "drwtoday.vdb"), "today's base");
  // The archive is unpacked and not kept, and no temporary file or folder content remains
  // afterwards.
  EXPECT_FALSE(fs::exists(bases + "drwtoday.zip"));
  EXPECT_FALSE(fs::exists(program + "drwtoday.txt")) << "descriptions only with \"txt\" ticked";
  EXPECT_TRUE(logged("Получена страница обновления"));
  EXPECT_TRUE(logged("0) Внешний: '" + mirror.url("/bases/drw50001.vdb") + "'"));
  EXPECT_TRUE(logged("Все 2 новых файлов были успешно установлены."));
  EXPECT_FALSE(fs::exists(temp + "zip_update.tmp"));
  EXPECT_TRUE(fs::is_empty(temp + "vexbase_tmp"));
}

TEST_F(PageUpdateTest, TheDescriptionInTheArchiveIsInstalledAndCounted) {
  zipInto("drwtoday.zip", {{"drwtoday.vdb", "today's base"}, {"drwtoday.txt", "what is new"}});
  const auto mirror = startMirror();
  publishPage({mirror.url("/bases/drwtoday.zip")});
  settings.setChecked("txt", true);
  ASSERT_TRUE(runPageUpdate(mirror)) << ::testing::PrintToString(ui.logTexts());
  // A description goes where every file but a base goes: the anti-virus folder.
  EXPECT_EQ(test::readFile(program + "drwtoday.txt"), "what is new");
  // With "txt" ticked, the description counts as an extra file and as one of the two installed.
  EXPECT_EQ(counts.extra, 1);
  EXPECT_EQ(counts.installed, 2);
  EXPECT_TRUE(logged("Все 2 новых файлов были успешно установлены."));
}

TEST_F(PageUpdateTest, AnArchiveThatCannotBeUnpackedFailsTheRunAndInstallsNothingOfIt) {
  publish("bases/drwtoday.zip", "this is not a zip archive");
  // This archive is valid but lacks a member named after it, which fails it just as the broken
  // file fails.
  zipInto("drw50001.zip", {{"drw59999.vdb", "the wrong member"}});
  const auto mirror = startMirror();
  publishPage({mirror.url("/bases/drwtoday.zip"), mirror.url("/bases/drw50001.zip")});
  EXPECT_FALSE(runPageUpdate(mirror));
  EXPECT_TRUE(fs::is_empty(bases)) << "neither the archives nor parts of them are installed";
  EXPECT_FALSE(state.updateInProgress);
  const auto texts = ui.logTexts();
  // Each of the two archives must log its own failure, exactly once.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.starts_with("Невозможно распаковать архив '"); }),
            2);
  EXPECT_TRUE(logged("Невозможно распаковать архив 'drw50001.zip': в архиве нет файла drw50001.vdb."));
}

// A member whose data is longer than its directory entry says (a few bytes can inflate into
// gigabytes), shorter, or sums otherwise is not that member, whatever libzip lets through.
TEST_F(PageUpdateTest, AMemberOtherThanItsDirectoryEntryStatesIsNotUnpacked) {
  // A field of the one member, in its local header and in its directory entry.
  const auto restate = [this](const std::string& name, std::size_t field, std::uint32_t value) {
    // The archive holds one member, so its local header starts at offset 0.
    std::string archive = test::readFile(www + "bases/" + name);
    const std::size_t entry = archive.find("PK\x01\x02");
    ASSERT_NE(entry, std::string::npos);
    // Writes the 32-bit value little-endian, once in the local header and once in the central
    // directory entry. That entry has an extra two-byte field before the shared ones, so each
    // field sits two bytes later. For example, 1001 is written as bytes E9 03 00 00.
    for (const std::size_t at : {field, entry + 2 + field})
      for (int byte = 0; byte < 4; ++byte) archive[at + byte] = static_cast<char>(value >> (8 * byte));
    test::writeFile(www + "bases/" + name, archive);
  };
  // In the local header the CRC-32 sits at offset 14 and the uncompressed size at 22.
  constexpr std::size_t Crc = 14, Size = 22;
  // Deflated: a stored member that stops short is an inconsistency libzip finds itself.
  zipInto("drwtoday.zip", {{"drwtoday.vdb", std::string(1 << 20, 'v')}});
  restate("drwtoday.zip", Size, 16);
  zipInto("drw50001.zip", {{"drw50001.vdb", std::string(1000, 's')}});
  // The data is one byte shorter than stated.
  restate("drw50001.zip", Size, 1001);
  zipInto("drw50002.zip", {{"drw50002.vdb", ""}});
  // An empty member is given a nonzero CRC.
  restate("drw50002.zip", Crc, 0x04000000);
  const auto mirror = startMirror();
  publishPage({mirror.url("/bases/drwtoday.zip"), mirror.url("/bases/drw50001.zip"), mirror.url("/bases/drw50002.zip")});

  EXPECT_FALSE(runPageUpdate(mirror));
  EXPECT_TRUE(fs::is_empty(bases));
  EXPECT_TRUE(fs::is_empty(temp + "vexbase_tmp"));
  for (const std::string name : {"drwtoday", "drw50001", "drw50002"})
    EXPECT_TRUE(logged("Невозможно распаковать архив '" + name + ".zip': размер или контрольная сумма файла " + name +
                       ".vdb не совпадают с оглавлением архива."));
}

// Links that install under one name: the base and its archive, one archive twice, a
// description file beside the archive that holds it. The first one wins; the rest of the
// run goes on and nothing escapes as a program error.
TEST_F(PageUpdateTest, LinksInstalledUnderOneNameAreFetchedOnce) {
  publish("bases/drwtoday.vdb", "plain today");
  publish("bases/drwtoday.txt", "plain notes");
  zipInto("drwtoday.zip", {{"drwtoday.vdb", "zipped today"}, {"drwtoday.txt", "zipped notes"}});
  publish("bases/drw50001.vdb", "another base");
  const auto mirror = startMirror();
  const std::string base = mirror.url("/bases/"), archive = mirror.url("/bases/drwtoday.zip");
  struct Case {
    const char* name;
    std::vector<std::string> links;
    const char* todayContent;
    std::string droppedLine;
  };
  const std::vector<Case> cases = {
      {"the base and its archive", {archive, base + "drwtoday.vdb", base + "drw50001.vdb"}, "plain today",
       "Файл '" + archive + "' не будет получен: в очереди уже есть файл, устанавливаемый как 'drwtoday.vdb'."},
      {"one archive twice", {archive, base + "drw50001.vdb", archive}, "zipped today",
       "Файл '" + archive + "' не будет получен: в очереди уже есть файл, устанавливаемый как 'drwtoday.vdb'."},
  };
  // drwtoday.vdb is always fetched, even though a copy ("yesterday") is installed before each
  // case.
  settings.setItems("always", {"drwtoday.vdb"});
  for (const Case& c : cases) {
    ui.clear();
    fs::remove_all(bases);
    fs::create_directories(bases);
    test::writeFile(bases + "drwtoday.vdb", "yesterday");
    publishPage(c.links);
    EXPECT_TRUE(runPageUpdate(mirror)) << c.name << ::testing::PrintToString(ui.logTexts());
    EXPECT_TRUE(logged(c.droppedLine)) << c.name;
    // In the first case the archive comes first on the page, yet the plain base lands and the
    // archive is the link dropped. In the second case the first archive installs and its repeat is
    // dropped.
    EXPECT_EQ(test::readFile(bases + "drwtoday.vdb"), c.todayContent) << c.name;
    EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "another base") << c.name;
    EXPECT_FALSE(state.updateInProgress) << c.name;
  }

  // The description already came as a file of its own: the archive's copy stays in it.
  ui.clear();
  settings.setChecked("txt", true);
  fs::remove_all(bases);
  fs::create_directories(bases);
  // The plain description comes first, so the archive's drwtoday.txt is not installed over it. The
  // archive's base still installs, which makes two installed files.
  publishPage({base + "drwtoday.txt", archive});
  EXPECT_TRUE(runPageUpdate(mirror)) << ::testing::PrintToString(ui.logTexts());
  EXPECT_EQ(test::readFile(program + "drwtoday.txt"), "plain notes");
  EXPECT_EQ(test::readFile(bases + "drwtoday.vdb"), "zipped today");
  EXPECT_EQ(counts.installed, 2);
}

// Every form a link can take, resolved against the page's address and fetched from where it
// leads; the local name is the address's last segment, without query, decoded once.
TEST_F(PageUpdateTest, LinksAreFetchedFromWhereTheyLead) {
  fs::create_directories(www + "update/sub");
  publish("update/drw1.vdb", "relative");
  publish("bases/drw2.vdb", "root-relative");
  publish("update/sub/drw3.vdb", "in a sub-folder");
  publish("update/drw4.vdb", "with a query");
  publish("update/drwtoday (2).vdb", "encoded name");
  publish("bases/drw6.vdb", "absolute");
  const auto mirror = startMirror();
  const std::string root = mirror.url("/");
  struct Case {
    const char* link;     // as written in the page
    const char* prefix;   // the link template
    const char* name;     // installed as
    const char* content;  // or nullptr: refused
  };
  // Each template is matched against the link as written in the page, before it is resolved
  // against the page's address.
  const Case cases[] = {
      {"drw1.vdb", "drw", "drw1.vdb", "relative"},
      {"/bases/drw2.vdb", "/bases/", "drw2.vdb", "root-relative"},
      {"sub/drw3.vdb", "sub/", "drw3.vdb", "in a sub-folder"},
      {"drw4.vdb?rnd=8812&amp;lang=ru#top", "drw", "drw4.vdb", "with a query"},
      {"drwtoday%20(2).vdb", "drw", "drwtoday (2).vdb", "encoded name"},
      {"ABSOLUTE", "http", "drw6.vdb", "absolute"},
      {"drw..%2F..%2Fvexbase.ini", "drw", nullptr, nullptr},
      {"drw%00.vdb", "drw", nullptr, nullptr},
      {"ftp://127.0.0.1/drw7.vdb", "ftp", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ui.clear();
    fs::remove_all(bases);
    fs::create_directories(bases);
    // The full address depends on the mirror's port, so it is built here instead of in the table.
    const std::string link = std::string(c.link) == "ABSOLUTE" ? root + "bases/drw6.vdb" : c.link;
    publish("update/page.html", "<a href=\"" + link + "\">a base</a>\n");
    settings.setText("intpage", root + "update/page.html");
    settings.setText("intshab", c.prefix);
    EXPECT_TRUE(runUpdate(mirror)) << c.link << ::testing::PrintToString(ui.logTexts());
    if (c.content) {
      EXPECT_EQ(test::readFile(bases + c.name), c.content) << c.link;
    } else {
      EXPECT_TRUE(fs::is_empty(bases)) << c.link;
      // The refusal quotes the link with HTML entities decoded.
      EXPECT_TRUE(logged("Ссылка '" + htmlDecoded(link) + "' пропущена: она не называет файл.")) << c.link;
    }
  }
  const std::vector<std::string> paths = requested();
  // The query reaches the server with "&amp;" decoded and the fragment dropped, and the file is
  // fetched exactly once.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/update/drw4.vdb?rnd=8812&lang=ru"), 1);
}

// A page without one link of the template is not a page of nothing new: the vendor's page has
// changed, or the address is wrong, and the user must hear of it.
TEST_F(PageUpdateTest, APageWithoutMatchingLinksIsAnError) {
  const auto mirror = startMirror();
  publishPage({"http://elsewhere.example/bases/drw1.vdb"});
  // A page with no link matching the template fails the run with its own message, not the one for
  // no new files.
  EXPECT_FALSE(runPageUpdate(mirror));
  EXPECT_TRUE(logged("На странице '" + mirror.url("/update.html") + "' нет ни одной ссылки по шаблону '" +
                     mirror.url("/bases/") + "'. Проверьте адрес страницы и шаблон ссылок."));
  EXPECT_FALSE(logged("В процессе обновления новых файлов не получено."));
}

TEST_F(PageUpdateTest, APageThatCannotBeFetchedEndsTheRun) {
  const auto mirror = startMirror();
  // Nothing is published, so the page cannot be fetched and the run ends before any file is
  // touched.
  EXPECT_FALSE(runPageUpdate(mirror));
  EXPECT_FALSE(logged("Получена страница обновления"));
  EXPECT_TRUE(fs::is_empty(bases));
}

TEST_F(PageUpdateTest, NothingMissingMeansNothingFetched) {
  publish("bases/drw50001.vdb", "base");
  test::writeFile(bases + "drw50001.vdb", "base");
  const auto mirror = startMirror();
  publishPage({mirror.url("/bases/drw50001.vdb")});
  // The base is already installed with the same content, so the run succeeds but logs that nothing
  // was fetched.
  ASSERT_TRUE(runPageUpdate(mirror));
  EXPECT_TRUE(logged("В списке нет файлов для получения."));
  EXPECT_TRUE(logged("В процессе обновления новых файлов не получено."));
}

} // namespace
} // namespace vex
