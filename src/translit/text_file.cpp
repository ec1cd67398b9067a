#include "translit/text_file.h"

#include "core/error_text.h"
#include "platform/native_path.h"
#include "platform/staged_file.h"
#include "translit/cp1251.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace vex {

// Only regular files are read, so a pipe or a device in a file's place cannot hold the
// program up; read() rather than a stream iterator, which raises on a folder or a read error.
std::optional<std::string> readFileBytes(const std::string& path, std::string* failure) {
  const auto fail = [failure](const std::string& reason) -> std::optional<std::string> {
    if (failure) *failure = reason;
    return std::nullopt;
  };
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(platform::nativePath(path), ec);
  if (status.type() == std::filesystem::file_type::not_found) return fail({});
  if (ec) return fail(errorCodeText(ec));
  if (std::filesystem::is_directory(status)) return fail(systemErrorText(EISDIR));
  if (!std::filesystem::is_regular_file(status)) return fail("это не обычный файл");
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(systemErrorText(errno != 0 ? errno : EACCES));
  std::string bytes;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return fail(systemErrorText(EIO));
  if (failure) failure->clear();
  return bytes;
}

std::optional<std::string> readTextFile(const std::string& path, std::string* failure) {
  const std::optional<std::string> bytes = readFileBytes(path, failure);
  if (!bytes) return std::nullopt;
  return decodeText(*bytes);
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

bool writeTextFile(const std::string& path, std::string_view text, bool ownerOnly) {
  const std::string bytes = toNativeText(text);
  // Rewriting what the file holds already would cost a flush to disk for nothing.
  if (platform::holdsAlready(path, bytes, ownerOnly)) return true;
  platform::StagedFile staged(path);
  return staged.create() && (!ownerOnly || staged.setMode(0600)) &&
         staged.write(bytes.data(), bytes.size()) && staged.commit();
}

} // namespace vex
