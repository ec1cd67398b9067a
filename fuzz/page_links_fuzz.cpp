// The links an internet update takes from a web page, with the user's quote character and
// link template, and the names it fetches by them. The input's first line is the quote, the
// second the template, the rest the page as it came. Whatever they hold: one link for each
// line that holds the opening, each the text between the quotes, and every name a plain
// file name that the rules of the bases allow.
#include "fuzz_support.h"

#include "translit/cp1251.h"
#include "translit/text_file.h"
#include "update/page_links.h"
#include "update/url_text.h"

#include <algorithm>

using namespace vex;

namespace {

constexpr const char* PageUrl = "http://download.example.com/bases/index.html";

std::string_view nextLine(std::string_view& text) {
  const std::size_t end = std::min(text.find('\n'), text.size());
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return line;
}

bool isBaseName(const std::string& name) {
  return name.starts_with("drw") || name.starts_with("dwr") || name.starts_with("dwn");
}

void checkLinks(const std::string& page, const std::string& quote, const std::string& linkTemplate,
                const std::vector<std::string>& links) {
  const std::string opening = quote + linkTemplate;
  const std::vector<std::string> lines = splitLines(page);
  const auto opened = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(opening) != std::string::npos;
  });
  FUZZ_CHECK(links.size() == static_cast<std::size_t>(opened));
  // Character references may stand for the quote or anything else; without them a link is
  // the very text between two quotes.
  const bool asWritten = page.find('&') == std::string::npos;
  for (const std::string& link : links) {
    FUZZ_CHECK(!quote.empty() || link.empty());
    if (link.empty() || !asWritten) continue;
    FUZZ_CHECK(link.starts_with(linkTemplate));
    FUZZ_CHECK(link.find(quote, linkTemplate.size()) == std::string::npos);
    FUZZ_CHECK(page.find(quote + link + quote) != std::string::npos);
  }
}

PageNameRules rulesWhere(bool installed, bool leftOut) {
  PageNameRules rules;
  rules.installed = [installed](const std::string&) { return installed; };
  rules.risky = leftOut;
  rules.nasty = leftOut;
  return rules;
}

void checkName(const std::string& name) {
  FUZZ_CHECK(name.empty() || isPlainFileName(name));
  // A base that is missing is fetched, one that is there is not...
  FUZZ_CHECK(wantedPageName(name, rulesWhere(false, false)) == isBaseName(name));
  FUZZ_CHECK(!wantedPageName(name, rulesWhere(true, false)));
  // ...and the optional bases left out never are.
  if (wantedPageName(name, rulesWhere(false, true)))
    FUZZ_CHECK(name.find("dwr") == std::string::npos && name.find("dwn") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzz::asText(data, size);
  const std::string quote(nextLine(input));
  const std::string linkTemplate(nextLine(input));
  const std::string page = decodeText(input);

  const std::vector<std::string> links = pageLinks(page, quote, linkTemplate);
  checkLinks(page, quote, linkTemplate, links);
  for (const std::string& link : links) {
    // As the update takes them: relative links lead from the page.
    const std::optional<std::string> address =
        link.empty() ? std::nullopt : resolveLink(PageUrl, link);
    if (address) FUZZ_CHECK(address->starts_with("http://") || address->starts_with("https://"));
    checkName(address ? localFileName(*address) : std::string());
  }
  return 0;
}
