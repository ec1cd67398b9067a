#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vex {

// The report file: kept open for the whole run, one line per write, flushed at once.
class LogFile {
public:
  LogFile() = default;
  ~LogFile() { close(); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Appends to an existing file unless it is larger than maxSize bytes or rewrite is set,
  // in which case it starts afresh. False when the file cannot be opened or created.
  bool open(const std::string& path, std::int64_t maxSize, bool rewrite);
  bool isOpen() const { return m_file != nullptr; }
  void writeLine(std::string_view text);
  void flush();
  void close();

private:
  std::FILE* m_file = nullptr;
};

} // namespace vex
