#include "translit/text_file.h"

#include "platform/staged_file.h"
#include "translit/cp1251.h"

#include <fstream>
#include <iterator>

namespace vex {

std::optional<std::string> readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return decodeText(bytes);
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

bool writeTextFile(const std::string& path, std::string_view text, bool ownerOnly) {
  const std::string bytes = toNativeText(text);
  platform::StagedFile staged(path);
  return staged.create() && (!ownerOnly || staged.setMode(0600)) &&
         staged.write(bytes.data(), bytes.size()) && staged.commit();
}

} // namespace vex
