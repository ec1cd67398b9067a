/*
 * Computes the CRC-32 of whole files. crcOfFile reads 256 KiB blocks through UpdateCRC32 and
 * reports a read or open error through its out-string. FileChecksum adds an error box and a log
 * line to that. quietFileCrc32 turns any failure into an empty result. fileCrc32s runs
 * quietFileCrc32 over a list on up to four threads and keeps only the files that succeeded.
 */
#include "files/file_checksum.h"

#include "files/crc32.h"
#include "files/file_info.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace vex {

namespace {

// The CRC of what could be read; failure gets the reason when reading stopped early.
std::uint32_t crcOfFile(const std::string& path, std::string& failure) {
  constexpr std::size_t BlockSize = 256 * 1024;
  std::uint32_t value = Crc32Start;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    // Not zeroed: filling it would cost as much as reading a small base.
    const auto block = std::make_unique_for_overwrite<unsigned char[]>(BlockSize);
    for (;;) {
      const std::size_t got = std::fread(block.get(), 1, BlockSize, file);
      if (got > 0) value = UpdateCRC32(value, block.get(), got);
      // A short read ends the loop, either at end of file or on an error, and ferror tells the two
      // apart. Example: a 300 KiB file reads 256 KiB, then 44 KiB, then stops.
      if (got < BlockSize) {
        if (std::ferror(file)) failure = lastErrorText();
        break;
      }
    }
    std::fclose(file);
  } else {
    // The value is still Crc32Start here, so an unopened file returns 0, the same as an empty one.
    failure = lastErrorText();
  }
  return ~value;
}

} // namespace

std::uint32_t FileChecksum::FileCRC32(const std::string& path) const {
  // Checking existence first keeps a missing file from reaching the error box.
  if (!entryExists(path)) return 0;
  std::string failure;
  const std::uint32_t crc = crcOfFile(path, failure);
  if (!failure.empty())
    m_dialogs.InfoBox("Ошибка '" + failure + "' при обработке файла '" + path + "'", 255);
  return crc;
}

std::uint32_t FileChecksum::LogFileCRC32(const std::string& path,
                                         const std::string& shownPath) const {
  return LoggedCRC32(shownPath, FileCRC32(path));
}

std::uint32_t FileChecksum::LoggedCRC32(const std::string& shownPath, std::uint32_t crc) const {
  m_log.WriteLog("CRC32: " + shownPath + "=" + std::to_string(crc), kind::NoError, 0);
  return crc;
}

std::optional<std::uint32_t> quietFileCrc32(const std::string& path) {
  if (!entryExists(path)) return std::nullopt;
  std::string failure;
  const std::uint32_t crc = crcOfFile(path, failure);
  if (!failure.empty()) return std::nullopt;
  return crc;
}

std::unordered_map<std::string, std::uint32_t> fileCrc32s(const std::vector<std::string>& paths) {
  std::vector<std::optional<std::uint32_t>> crcs(paths.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic post-increment hands each index to exactly one thread. Every thread writes a
    // different slot of crcs, so the vector needs no lock.
    for (std::size_t i = next++; i < paths.size(); i = next++) crcs[i] = quietFileCrc32(paths[i]);
  };
  {
    // Reading and summing the bases is the bulk of an update that finds nothing new.
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1;
    std::vector<std::jthread> threads;
    // Starts no more helpers than there are paths beyond the first. Two paths start at most one
    // helper.
    for (unsigned i = 0; i < helpers && i + 1 < paths.size(); ++i) threads.emplace_back(work);
    work();
  }
  // The jthreads of the block above have joined here, so every slot of crcs is final.
  std::unordered_map<std::string, std::uint32_t> known;
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (crcs[i]) known.emplace(paths[i], *crcs[i]);
  return known;
}

} // namespace vex
