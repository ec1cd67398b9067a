#include "update/page_links.h"

#include "translit/text_file.h"
#include "update/download_queue.h"
#include "files/path_text.h"
#include "update/url_text.h"

namespace vex {

std::vector<std::string> pageLinks(std::string_view page, std::string_view quote, std::string_view linkTemplate) {
  const std::string opening = std::string(quote) + std::string(linkTemplate);
  std::vector<std::string> links;
  for (const std::string& line : splitLines(page)) {
    const std::size_t at = line.find(opening);
    if (at == std::string::npos) continue;
    // The quote may take more than one byte (a typographic one in UTF-8), and the template
    // may hold it: the link starts after the one and ends after the other.
    const std::size_t start = at + quote.size();
    const std::size_t end = quote.empty() ? std::string::npos : line.find(quote, start + linkTemplate.size());
    links.push_back(end == std::string::npos ? std::string() : htmlDecoded(line.substr(start, end - start)));
  }
  return links;
}

bool wantedPageName(const std::string& name, const PageNameRules& rules) {
  if (!(name.starts_with("drw") || name.starts_with("dwr") || name.starts_with("dwn"))) return false;
  const std::string vdbForm = withFileExtension(name, ".vdb");
  const bool archive = name.ends_with(".zip");
  const bool wanted = (archive && !rules.installed(vdbForm)) || (!archive && !rules.installed(name)) ||
                      listed(rules.always, vdbForm);
  return wanted && !excludedExtendedBase(vdbForm, name, rules.risky, rules.nasty);
}

} // namespace vex
