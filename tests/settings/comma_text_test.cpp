#include "settings/comma_text.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

using Items = std::vector<std::string>;

TEST(CommaText, WritesItemsQuotingOnlyWhenNeeded) {
  struct Case {
    Items items;
    std::string text;
  };
  const Case cases[] = {
      {{}, ""},
      {{""}, R"("")"},
      {{"a"}, "a"},
      {{"a", "b", "c"}, "a,b,c"},
      {{"a", "", "b"}, R"(a,"",b)"},
      {{"", ""}, R"("","")"},
      {{"C:\\Program Files\\Dr.Web"}, R"("C:\Program Files\Dr.Web")"},
      {{"a,b"}, R"("a,b")"},
      {{R"(say "hi")"}, R"("say ""hi""")"},
      {{"\"", "x"}, R"("""",x)"},
      {{"tab\there"}, "\"tab\there\""},
      {{"путь/к файлу", ".vdb"}, "\"путь/к файлу\",.vdb"},
  };
  for (const Case& c : cases) EXPECT_EQ(toCommaText(c.items), c.text) << c.text;
}

TEST(CommaText, ReadsItems) {
  struct Case {
    std::string text;
    Items items;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"a", {"a"}},
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"a b", {"a", "b"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a\tb", {"a", "b"}},
      {R"("")", {""}},
      {R"("a b",c)", {"a b", "c"}},
      {R"("say ""hi""")", {R"(say "hi")"}},
      {R"("a"b,c)", {"ab", "c"}},
      {R"("a b"c d)", {"a bc", "d"}},
      {R"("a" "b")", {"a", "b"}},
      {R"("open, never closed)", {"open, never closed"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fromCommaText(c.text), c.items) << c.text;
}

TEST(CommaText, RoundTrips) {
  const Items lists[] = {
      {},
      {""},
      {"", ""},
      {"a", "", "b", ""},
      {"/home/user/My Bases/drweb32.dll", "drw.vdb"},
      {R"("quoted")", R"(a "b" c)", "\"\""},
      {"a,b", ",", ",,"},
      {" leading", "trailing ", " "},
      {"tab\tin", "line\nbreak"},
      {"Базы", "файл с пробелом.vdb"},
  };
  for (const Items& items : lists) {
    const std::string text = toCommaText(items);
    EXPECT_EQ(fromCommaText(text), items) << text;
  }
}

} // namespace
} // namespace vex
