#include "distribution/archive_names.h"

#include "core/text.h"

#include <algorithm>
#include <cctype>

namespace vex {

namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Characters a DOS name may hold besides letters and digits.
bool dosCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

std::string dosPart(std::string_view text, std::size_t length) {
  std::string part;
  for (const char c : text)
    if (part.size() < length && dosCharacter(c)) part += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return part;
}

bool fitsDos(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 && ext.find('.') == std::string_view::npos &&
         std::all_of(base.begin(), base.end(), dosCharacter) && std::all_of(ext.begin(), ext.end(), dosCharacter);
}

} // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
  // Greedy matching with one point to go back to: the last "*" seen.
  std::size_t n = 0, m = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || folded(mask[m]) == folded(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starAt = m++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      m = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::vector<std::string> masksOf(std::string_view list) {
  std::vector<std::string> masks;
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    const std::string_view mask = trimBlanks(list.substr(0, end));
    if (!mask.empty()) masks.emplace_back(mask);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return masks;
}

std::string dosShortName(const std::string& name, std::set<std::string>& taken) {
  if (fitsDos(name) && !taken.contains(name)) {
    taken.insert(name);
    return name;
  }
  const std::size_t dot = name.rfind('.');
  const std::string base = dosPart(std::string_view(name).substr(0, dot), 6);
  const std::string ext = dot == std::string::npos ? std::string() : dosPart(std::string_view(name).substr(dot + 1), 3);
  for (int number = 1;; ++number) {
    const std::string tail = "~" + std::to_string(number);
    std::string candidate = base.substr(0, std::min(base.size(), 8 - tail.size())) + tail;
    if (!ext.empty()) candidate += "." + ext;
    if (taken.insert(candidate).second) return candidate;
  }
}

} // namespace vex
