/*
 * Tests Syntax, which normalizes typed values in place: update addresses, folders and number
 * fields. Also tests updateMirrors, which splits the address field into its normalized mirrors.
 */
#include "settings/syntax.h"

#include "settings_fixture.h"
#include "support/posix_only.h"

namespace vex {
namespace {

class SyntaxTest : public test::SettingsFixture {};

TEST_F(SyntaxTest, UpdateAddress) {
  struct Case {
    const char* typed;
    const char* normalized;
  } cases[] = {
      {"mirror.example.org/free", "http://mirror.example.org/free/"},
      {"  http://mirror.example.org\\free\\bases  ", "http://mirror.example.org/free/bases/"},
      {"http://mirror/free/", "http://mirror/free/"},
      {"HTTP://Mirror/free", "HTTP://Mirror/free/"},   // a scheme in capitals is a scheme
      {"https://mirror/free", "https://mirror/free/"}, // and so is https
      {"", "http://"},
      // Several mirrors, the first today's address: each is normalised, blanks go.
      {"mirror/free; backup.example.org\\bases ;", "http://mirror/free/;http://backup.example.org/bases/"},
      {";;https://only/one", "https://only/one/"},
  };
  for (const auto& c : cases) {
    settings.setText("dir", c.typed);
    Syntax(settings);
    EXPECT_EQ(settings.text("dir"), c.normalized) << c.typed;
  }
}

// Each semicolon-separated field is normalized and empty ones are dropped, so " ; " gives no
// mirrors at all.
TEST(UpdateMirrors, TheFieldsListInItsOrder) {
  EXPECT_EQ(updateMirrors("http://first/free/"), std::vector<std::string>{"http://first/free/"});
  EXPECT_EQ(updateMirrors(" first ; second/b ;; "), (std::vector<std::string>{"http://first/", "http://second/b/"}));
  EXPECT_TRUE(updateMirrors(" ; ").empty());
}

// Folder fields are trimmed and end with the delimiter; an empty netbase stays empty, while an
// empty ldirpath becomes the bare delimiter.
TEST_F(SyntaxTest, FoldersGetTheirTrailingDelimiter) {
  SKIP_ON_WINDOWS(vex::test::PosixPaths);
  struct Case {
    const char* control;
    const char* typed;
    const char* normalized;
  } cases[] = {
      {"netbase", "  /srv/share  ", "/srv/share/"}, {"netbase", "", ""},
      {"locbase", "/opt/drweb/bases", "/opt/drweb/bases/"}, {"locbase", "/opt/drweb/", "/opt/drweb/"},
      {"ldirpath", "%vexbasepath%http", "%vexbasepath%http/"}, {"ldirpath", "", "/"},
  };
  for (const auto& c : cases) {
    settings.setText(c.control, c.typed);
    Syntax(settings);
    EXPECT_EQ(settings.text(c.control), c.normalized) << c.control << " '" << c.typed << "'";
  }
}

// Outer blanks are trimmed and 0 is kept; a field that is empty or not wholly a number, such as
// 8080x, gets its default.
TEST_F(SyntaxTest, NumberEditsHoldWholeNumbers) {
  struct Case {
    const char* control;
    const char* typed;
    const char* normalized;
  } cases[] = {
      {"socksport", "1081", "1081"},   {"socksport", "socks", "1080"}, {"socksport", " 99 ", "99"},
      {"_maxlog", "big", "2097152"},   {"_maxlog", "0", "0"},
      {"_lochttpport", "", "16555"},   {"_lochttpport", "8080x", "16555"},
  };
  for (const auto& c : cases) {
    settings.setText(c.control, c.typed);
    Syntax(settings);
    EXPECT_EQ(settings.text(c.control), c.normalized) << c.control << " '" << c.typed << "'";
  }
}

} // namespace
} // namespace vex
