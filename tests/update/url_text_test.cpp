#include "update/url_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace vex {
namespace {

TEST(ResolveLink, EveryFormOfLinkAgainstThePageAddress) {
  const std::string page = "http://mirror:8080/update/page.html?lang=ru";
  struct Case {
    const char* link;
    std::optional<std::string> url;
  };
  const Case cases[] = {
      {"http://other/bases/drw1.vdb", "http://other/bases/drw1.vdb"},
      {"https://other/bases/drw1.vdb", "https://other/bases/drw1.vdb"},
      {"//other/bases/drw1.vdb", "http://other/bases/drw1.vdb"},
      {"/bases/drw1.vdb", "http://mirror:8080/bases/drw1.vdb"},
      {"drw1.vdb", "http://mirror:8080/update/drw1.vdb"},
      {"sub/drw1.vdb", "http://mirror:8080/update/sub/drw1.vdb"},
      {"./sub/../drw1.vdb", "http://mirror:8080/update/drw1.vdb"},
      {"../../../../drw1.vdb", "http://mirror:8080/drw1.vdb"},
      {"drw1.vdb?rnd=88&lang=ru#top", "http://mirror:8080/update/drw1.vdb?rnd=88&lang=ru"},
      {"drwtoday (2).vdb", "http://mirror:8080/update/drwtoday%20(2).vdb"},
      {"ftp://other/drw1.vdb", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveLink(page, c.link), c.url) << c.link;
}

// The name a fetched file is kept under; empty when it is no plain file name.
TEST(LocalFileName, TheLastSegmentWithoutQueryDecodedOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/bases/drw72001.vdb?rnd=8812&lang=ru", "drw72001.vdb"},
      {"http://h/bases/drw72001.vdb#top", "drw72001.vdb"},
      {"http://h/bases/drwtoday%20(2).vdb", "drwtoday (2).vdb"},
      {"http://h/bases/drw%2525.vdb", "drw%25.vdb"},
      {"http://u:p@h/bases/drw1.vdb", "drw1.vdb"},
      {"h/bases/drw1.vdb", "drw1.vdb"},
      {"http://h/bases/", ""},
      {"http://h", ""},
      {"http://h/bases/..%2F..%2Fvexbase.ini", ""},
      {"http://h/bases/%2e%2e", ""},
      {"http://h/bases/drw%00.vdb", ""},
      {"http://h/bases/drw%0A.vdb", ""},
      {"http://h/bases/drw%5C.vdb", ""},
  };
  for (const auto& [url, name] : cases) EXPECT_EQ(localFileName(url), name) << url;
}

TEST(UrlNames, TheHostOfAnAddressForMessages) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://mirror.example:8443/bases/drweb32.lst", "mirror.example"},
      {"https://user:secret@127.0.0.1/", "127.0.0.1"},
      {"not an address", "not an address"},
      {"", ""},
  };
  for (const auto& [url, host] : cases) EXPECT_EQ(urlHost(url), host) << url;
}

TEST(UrlNames, EncodedSegmentsAndNamesThatFitAPathAsTheyAre) {
  EXPECT_EQ(encodedPathSegment("drwtoday (2).vdb"), "drwtoday%20%282%29.vdb");
  EXPECT_EQ(encodedPathSegment("a#b%c?d&e"), "a%23b%25c%3Fd%26e");
  EXPECT_EQ(encodedPathSegment("дрв"), "%D0%B4%D1%80%D0%B2");
  EXPECT_EQ(encodedPathSegment("drw-1_2.3~4.vdb"), "drw-1_2.3~4.vdb");
  const std::pair<const char*, bool> fits[] = {
      {"drw50001.vdb", true}, {"drw(2)&x=1;y+z.vdb", true}, {"drw today.vdb", false}, {"drw#1.vdb", false},
      {"drw%1.vdb", false},   {"drw?1.vdb", false},          {"дрв.vdb", false},       {"drw\"1.vdb", false},
  };
  for (const auto& [name, fit] : fits) EXPECT_EQ(fitsUrlPath(name), fit) << name;
}

TEST(HtmlDecoded, CharacterReferencesOfALink) {
  const std::pair<const char*, const char*> cases[] = {
      {"drw1.vdb?rnd=8812&amp;lang=ru", "drw1.vdb?rnd=8812&lang=ru"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"a&#47;b&#x2F;c&#X2f;d", "a/b/c/d"},
      {"&#1076;&#x440;", "др"},
      {"&unknown; & &#; &#xD800; &#99999999;", "&unknown; & &#; &#xD800; &#99999999;"},
  };
  for (const auto& [text, decoded] : cases) EXPECT_EQ(htmlDecoded(text), decoded) << text;
}

} // namespace
} // namespace vex
