#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The links a web page holds into one folder, as written (character references decoded):
// on each line, the first link that opens with the quote character directly followed by
// the template, up to the next quote character after the template. At most one link per
// line; a link without its closing quote is empty.
std::vector<std::string> pageLinks(std::string_view page, std::string_view quote, std::string_view linkTemplate);

// What decides whether a file named on the page is fetched.
struct PageNameRules {
  std::function<bool(const std::string& name)> installed; // present in the bases folder
  std::vector<std::string> always;
  bool risky = false;
  bool nasty = false;
};

// A base ("drw", "dwr", "dwn"...) or its zip archive that is missing in the bases folder (an
// archive by its ".vdb" form), or whose ".vdb" form is always updated; the risky and nasty
// bases the user left out never are.
bool wantedPageName(const std::string& name, const PageNameRules& rules);

} // namespace vex
