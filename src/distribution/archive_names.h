#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// A Windows file mask: "*" any run of characters, "?" one character, letter case ignored.
bool matchesMask(std::string_view name, std::string_view mask);

// The masks of a ";"-separated list, blanks around each removed, empty ones left out.
std::vector<std::string> masksOf(std::string_view list);

// The DOS (8.3) form of a file name: a name that fits stays as it is; a longer one becomes
// its first six letters, "~" and a number that makes it unique among `taken`, with the first
// three letters of its extension, in capitals. The result is added to `taken`.
std::string dosShortName(const std::string& name, std::set<std::string>& taken);

} // namespace vex
