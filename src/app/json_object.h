#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

// A JSON string: quotes, backslashes and control characters escaped; text that is not UTF-8
// is read as Windows-1251, as the program reads such text everywhere.
std::string jsonString(std::string_view text);

// One JSON object, member by member, for monitoring systems that read --status.
class JsonObject {
public:
  JsonObject& text(std::string_view key, std::string_view value);
  JsonObject& number(std::string_view key, std::int64_t value);
  JsonObject& boolean(std::string_view key, bool value);
  JsonObject& null(std::string_view key);
  JsonObject& object(std::string_view key, const JsonObject& value);
  // The object with every member on a line of its own.
  std::string str() const;

private:
  JsonObject& member(std::string_view key, const std::string& json);

  std::string m_members;
};

} // namespace vex
