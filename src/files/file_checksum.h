#pragma once

#include "log/event_log.h"
#include "translit/dialogs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vex {

// CRC-32 of whole files. Every CRC the program compares goes through LogFileCRC32, so each
// comparison leaves its figures in the log.
class FileChecksum {
public:
  FileChecksum(EventLog& log, const Dialogs& dialogs) : m_log(log), m_dialogs(dialogs) {}

  // 0 for a missing file, silently. A file that cannot be read shows an error box and gives
  // the CRC of what was read before the failure.
  std::uint32_t FileCRC32(const std::string& path) const;
  // FileCRC32 plus the line "CRC32: path=value". shownPath names the file in that line
  // when the bytes are read from elsewhere (a copy not yet in its place).
  std::uint32_t LogFileCRC32(const std::string& path) const { return LogFileCRC32(path, path); }
  std::uint32_t LogFileCRC32(const std::string& path, const std::string& shownPath) const;
  // The line LogFileCRC32 writes, for a CRC computed beforehand; returns the CRC.
  std::uint32_t LoggedCRC32(const std::string& shownPath, std::uint32_t crc) const;

private:
  EventLog& m_log;
  const Dialogs& m_dialogs;
};

// The CRC-32 of a file, nothing when it is missing or cannot be read whole. Tells no one, so
// it may run on any thread.
std::optional<std::uint32_t> quietFileCrc32(const std::string& path);
// The CRC-32s of those files that can be read, computed on several threads at once.
std::unordered_map<std::string, std::uint32_t> fileCrc32s(const std::vector<std::string>& paths);

} // namespace vex
