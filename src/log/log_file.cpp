/*
 * Holds the report file as a C stream, converts each line to the native encoding and ends it with
 * the platform's line ending.
 */
#include "log/log_file.h"

#include "platform/native_path.h"
#include "translit/cp1251.h"

#include <filesystem>

namespace vex {

namespace {
#ifdef _WIN32
constexpr std::string_view LineEnd = "\r\n";
#else
constexpr std::string_view LineEnd = "\n";
#endif
} // namespace

bool LogFile::open(const std::string& path, std::int64_t maxSize, bool rewrite) {
  close();
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(platform::nativePath(path), missing);
  // A missing file sets an error code rather than throwing, and counts as fresh. For example, with
  // maxSize 2097152, an existing 3000000-byte file is reopened with "wb".
  const bool fresh = missing || rewrite || static_cast<std::int64_t>(size) > maxSize;
  m_file = std::fopen(path.c_str(), fresh ? "wb" : "ab");
  return m_file != nullptr;
}

void LogFile::writeLine(std::string_view text) {
  if (!m_file) return;
  const std::string native = toNativeText(text);
  std::fwrite(native.data(), 1, native.size(), m_file);
  std::fwrite(LineEnd.data(), 1, LineEnd.size(), m_file);
  // Flushing after every line keeps the file complete up to the last line written.
  std::fflush(m_file);
}

void LogFile::flush() {
  if (m_file) std::fflush(m_file);
}

void LogFile::close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

} // namespace vex
