#include "settings/comma_text.h"

namespace vex {
namespace {

// Every control character counts as a blank, as it does for the Windows program.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool needsQuotes(std::string_view item) {
  if (item.empty()) return true;
  for (const char c : item)
    if (isBlank(c) || c == ',' || c == '"') return true;
  return false;
}

void skipBlanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
}

// A quoted item from its opening quote: doubled quotes are one quote. An item with no
// closing quote runs to the end of the text.
std::string readQuoted(std::string_view text, std::size_t& pos) {
  std::string item;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] != '"') {
      item += text[pos++];
    } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
      item += '"';
      pos += 2;
    } else {
      ++pos;
      break;
    }
  }
  return item;
}

} // namespace

std::string toCommaText(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ',';
    const std::string& item = items[i];
    if (!needsQuotes(item)) {
      text += item;
      continue;
    }
    text += '"';
    for (const char c : item) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::vector<std::string> fromCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  skipBlanks(text, pos);
  while (pos < text.size()) {
    std::string item = text[pos] == '"' ? readQuoted(text, pos) : std::string();
    while (pos < text.size() && !isBlank(text[pos]) && text[pos] != ',') item += text[pos++];
    items.push_back(std::move(item));
    skipBlanks(text, pos);
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
      // A comma at the very end still closes an (empty) item.
      if (pos == text.size()) items.emplace_back();
      skipBlanks(text, pos);
    }
  }
  return items;
}

} // namespace vex
