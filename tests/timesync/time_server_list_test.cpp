/*
 * Tests reading server names out of HTML table rows and pages: serverNameOfRow on single lines,
 * ParseTimeServerPage on a page file it adds new names from and then deletes, fetchTimeServerLists
 * over HTTP from a static mirror of two pages, and answeringTimeServers keeping those that answer.
 * The list starts with one known name, so each test also shows that a name already there is not
 * added again.
 */
#include "timesync/time_server_list.h"

#include "support/engine_fixture.h"
#include "support/loopback_servers.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Only two of the six rows add a name: the second matches the known name apart from case and
// spaces, ntp1 is left out while ntp.x is kept, the fifth row starts with a space and the sixth
// lacks valign=top.
constexpr const char* PageOne =
    "<html><table>\n"
    "<tr valign=top><td><a class=\"twikiLink\" href=\"/a\">ntp1.example.org</a></td><td>1</td></tr>\n"
    "<tr valign=top><td><a class=\"twikiLink\" href=\"/b\">  NTP.Known.org  </a></td></tr>\n"
    "<tr valign=top><td><a class=\"twikiLink\" href=\"/c\">ntp1</a></td></tr>\n"
    "<tr valign=top><td><a class=\"twikiLink\" href=\"/d\">ntp.x</a></td></tr>\n"
    " <tr valign=top><td><a class=\"twikiLink\" href=\"/e\">indented.example.org</a></td></tr>\n"
    "<tr><td><a class=\"twikiLink\" href=\"/f\">other-row.example.org</a></td></tr>\n"
    "</table></html>\n";

TEST(TimeServerRow, TheLinkTextOfATableRowNamesTheServer) {
  struct Case {
    const char* line;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"<tr valign=top><td><a class=\"x\" href=\"/y\">time.example.org</a></td>", "time.example.org"},
      {"<tr valign=top><td><a class=x>  spaced.example.org </a>", "spaced.example.org"},
      // Without a link: the text after the row's first tag, up to the next.
      {"<tr valign=top><td>plain.example.org</td>", ""},
      {"<tr valign=top><td><a class=\"x\">no-end", ""},
      {" <tr valign=top><td><a class=\"x\">late.example.org</a>", ""},
      {"<tr><td><a class=\"x\">other.example.org</a>", ""},
      // A link cut short, or a text that is no host name.
      {"<tr valign=top><td><a class=<", ""},
      {"<tr valign=top><td><a class=x>two words.example.org</a>", ""},
      {"<tr valign=top><td><a class=x>tab\tinside.example.org</a>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(serverNameOfRow(c.line), c.name) << c.line;
}

class TimeServerListTest : public test::EngineFixture {
protected:
  FolderRoutines folders{log};
  std::vector<std::string> list = {"ntp.known.org"};
};

TEST_F(TimeServerListTest, APageAddsNewLongNamesAndIsDeleted) {
  const std::string page = dir / "ntp_temp.$$$";
  test::writeFile(page, PageOne);
  // Returns how many names were added, 2 here, and appends them in page order.
  EXPECT_EQ(ParseTimeServerPage(page, list, folders), 2);
  EXPECT_THAT(list, ElementsAre("ntp.known.org", "ntp1.example.org", "ntp.x"));
  EXPECT_FALSE(fs::exists(page));
}

TEST_F(TimeServerListTest, AnUnreadablePageIsAnError) {
  // A page that cannot be read throws and leaves the list as it was.
  EXPECT_THROW(ParseTimeServerPage(dir / "missing.$$$", list, folders), std::runtime_error);
  EXPECT_THAT(list, ElementsAre("ntp.known.org"));
}

TEST_F(TimeServerListTest, BothPagesAreFetchedFromTheSite) {
  const std::string site = dir / "site";
  fs::create_directories(site + "/bin/view/Servers");
  test::writeFile(site + StratumOnePage, PageOne);
  test::writeFile(site + StratumTwoPage,
                  "<tr valign=top><td><a class=\"t\" href=\"/z\">stratum2.example.org</a></td>\n"
                  "<tr valign=top><td><a class=\"t\" href=\"/z\">NTP1.example.org</a></td>\n");
  const test::LoopbackPeer server = test::startStaticMirror(site);
  AppState state;
  HttpClient http(ui, log, state);
  http.ConfigureHttpClient({});
  const std::string temp = dir.path() + "/";
  // 3 is the first page's two new names plus stratum2.example.org; NTP1.example.org on the second
  // page matches a name the first page added, apart from case.
  EXPECT_EQ(fetchTimeServerLists(http, server.url(""), temp, list, folders), 3);
  EXPECT_THAT(list, ElementsAre("ntp.known.org", "ntp1.example.org", "ntp.x", "stratum2.example.org"));
  // The downloaded page is stored under TimeServerPageFile in temp and deleted after it is parsed.
  EXPECT_FALSE(fs::exists(temp + TimeServerPageFile));

  // A second page that is missing ends the fetch; the first page's servers stay.
  fs::remove(site + StratumTwoPage);
  test::writeFile(site + StratumOnePage,
                  "<tr valign=top><td><a class=\"t\" href=\"/n\">new.example.org</a></td>\n");
  // The first page is fetched and parsed before the second fails, so its new name is already in
  // list when HttpError is thrown.
  EXPECT_THROW(fetchTimeServerLists(http, server.url(""), temp, list, folders), HttpError);
  EXPECT_EQ(list.back(), "new.example.org");
}

TEST_F(TimeServerListTest, ThePurgeKeepsTheAnsweringServersInOrder) {
  const std::vector<std::string> servers = {"a.example.org", "dead.example.org", "b.example.org"};
  std::vector<std::string> asked;
  const auto answers = [&asked](const std::string& server) {
    asked.push_back(server);
    return !server.starts_with("dead");
  };
  EXPECT_THAT(answeringTimeServers(servers, answers, ui), ElementsAre("a.example.org", "b.example.org"));
  // Every server is asked, once each and in order, even after one fails to answer.
  EXPECT_EQ(asked, servers);
  EXPECT_TRUE(answeringTimeServers({}, answers, ui).empty());
}

} // namespace
} // namespace vex
