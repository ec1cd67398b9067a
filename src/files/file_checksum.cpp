#include "files/file_checksum.h"

#include "files/crc32.h"
#include "files/file_info.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace vex {

std::uint32_t FileChecksum::FileCRC32(const std::string& path) const {
  if (!entryExists(path)) return 0;
  constexpr std::size_t BlockSize = 32768;
  std::uint32_t value = Crc32Start;
  std::string failure;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::vector<unsigned char> block(BlockSize);
    for (;;) {
      const std::size_t got = std::fread(block.data(), 1, block.size(), file);
      if (got > 0) value = UpdateCRC32(value, block.data(), got);
      if (got < block.size()) {
        if (std::ferror(file)) failure = lastErrorText();
        break;
      }
    }
    std::fclose(file);
  } else {
    failure = lastErrorText();
  }
  if (!failure.empty())
    m_dialogs.InfoBox("Ошибка '" + failure + "' при обработке файла '" + path + "'", 255);
  return ~value;
}

std::uint32_t FileChecksum::LogFileCRC32(const std::string& path,
                                         const std::string& shownPath) const {
  const std::uint32_t crc = FileCRC32(path);
  m_log.WriteLog("CRC32: " + shownPath + "=" + std::to_string(crc), kind::NoError, 0);
  return crc;
}

} // namespace vex
