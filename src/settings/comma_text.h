#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Lists kept in one settings value, in the comma-separated form the Windows program's
// string lists use: an item with a blank, comma or quote is quoted with its quotes doubled,
// an empty item is written as "".
std::string toCommaText(const std::vector<std::string>& items);

// Reads that form back. Commas and unquoted blanks both separate items; blanks before an
// item are skipped; "a,,b" keeps the empty middle item.
std::vector<std::string> fromCommaText(std::string_view text);

} // namespace vex
