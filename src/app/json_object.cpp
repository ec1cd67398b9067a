/*
 * Builds a pretty-printed JSON object as text. Each member call appends "key": value on its own
 * indented line to m_members, and str() wraps them in braces. Keys and string values pass through
 * jsonString, and nested objects are re-indented by two spaces.
 */
#include "app/json_object.h"

#include "translit/cp1251.h"

#include <cstdio>

namespace vex {

std::string jsonString(std::string_view text) {
  std::string json = "\"";
  // Escaping works on the decoded bytes; bytes from 0x80 upwards are copied as they are.
  for (const char ch : decodeText(text)) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
    case '"': json += "\\\""; break;
    case '\\': json += "\\\\"; break;
    case '\n': json += "\\n"; break;
    case '\r': json += "\\r"; break;
    case '\t': json += "\\t"; break;
    default:
      if (c < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        json += escape;
      } else {
        json += ch;
      }
    }
  }
  return json + '"';
}

JsonObject& JsonObject::member(std::string_view key, const std::string& json) {
  // The first member opens with a newline and later ones with a comma first. Two members a=1 and
  // b=2 give {, then "a": 1, and "b": 2 each on an indented line, then }.
  m_members += (m_members.empty() ? "\n  " : ",\n  ") + jsonString(key) + ": " + json;
  return *this;
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value) { return member(key, jsonString(value)); }
JsonObject& JsonObject::number(std::string_view key, std::int64_t value) { return member(key, std::to_string(value)); }
JsonObject& JsonObject::boolean(std::string_view key, bool value) { return member(key, value ? "true" : "false"); }
JsonObject& JsonObject::null(std::string_view key) { return member(key, "null"); }

JsonObject& JsonObject::object(std::string_view key, const JsonObject& value) {
  std::string nested = value.str();
  // Two spaces are inserted after each newline of the nested text, so its members and closing
  // brace sit one level deeper.
  for (std::size_t at = nested.find('\n'); at != std::string::npos; at = nested.find('\n', at + 1))
    nested.insert(at + 1, "  ");
  return member(key, nested);
}

// An object without members prints as {}.
std::string JsonObject::str() const { return "{" + m_members + (m_members.empty() ? "}" : "\n}"); }

} // namespace vex
