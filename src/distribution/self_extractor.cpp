/*
 * Builds a self-extracting program by putting an extractor module in front of a zip archive. Both
 * files are read whole into memory. The archive's central directory and end record are patched in
 * place, so every stored offset grows by the module's length. Module and patched archive then go
 * through a staged file, committed only after both writes and the mode change succeed.
 */
#include "distribution/self_extractor.h"

#include "platform/staged_file.h"
#include "sfx/zip_format.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace vex {

namespace {

using namespace zip_format;

std::uint32_t read32(const std::vector<char>& bytes, std::size_t at) {
  return zip_format::read32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

std::uint16_t read16(const std::vector<char>& bytes, std::size_t at) {
  return zip_format::read16(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

void write32(std::vector<char>& bytes, std::size_t at, std::uint32_t value) {
  // Little-endian, as zip stores its numbers: 0x00000410 becomes the bytes 10 04 00 00.
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::vector<char> wholeFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return ok ? std::vector<char>(std::istreambuf_iterator<char>(in), {}) : std::vector<char>();
}

// Moves every offset of the central directory and of its end record by `shift`.
bool shiftOffsets(std::vector<char>& zip, std::uint32_t shift) {
  if (zip.size() < EndOfDirectorySize) return false;
  std::size_t end = zip.size() - EndOfDirectorySize;
  // The end record may be followed by a comment of up to LongestComment bytes, so the backward
  // search for its signature goes no further back than that.
  const std::size_t lowest = zip.size() > EndOfDirectorySize + LongestComment ? zip.size() - EndOfDirectorySize - LongestComment : 0;
  while (read32(zip, end) != EndOfDirectory) {
    if (end == lowest) return false;
    --end;
  }
  const std::uint16_t entries = read16(zip, end + 10);
  const std::uint32_t directory = read32(zip, end + 16);
  // Archives past 4 GB keep their offsets in ZIP64 records, which this does not rewrite.
  if (directory == 0xFFFFFFFF || entries == 0xFFFF) return false;
  std::size_t at = directory;
  for (std::uint16_t i = 0; i < entries; ++i) {
    // Each directory entry must start with its signature and end before the end record. Otherwise
    // the archive is refused, and the caller drops it.
    if (at + DirectoryEntrySize > end || read32(zip, at) != DirectoryEntry) return false;
    // The local header offset sits at byte 42 of the entry: with a 1,000-byte module, an offset of
    // 0 becomes 1000.
    write32(zip, at + 42, read32(zip, at + 42) + shift);
    // An entry's length is its fixed part plus the name, extra field and comment lengths stored at
    // bytes 28, 30 and 32.
    at += DirectoryEntrySize + read16(zip, at + 28) + read16(zip, at + 30) + read16(zip, at + 32);
  }
  write32(zip, end + 16, directory + shift);
  return true;
}

} // namespace

bool writeSelfExtractor(const std::string& module, const std::string& zip, const std::string& program,
                        std::string& error) {
  bool read = false;
  const std::vector<char> stub = wholeFile(module, read);
  if (!read) {
    error = "не найден модуль самораспаковки '" + module + "'";
    return false;
  }
  std::vector<char> archive = wholeFile(zip, read);
  if (!read || !shiftOffsets(archive, static_cast<std::uint32_t>(stub.size()))) {
    error = "не удалось прочитать zip-архив '" + zip + "'";
    return false;
  }
  platform::StagedFile out(program);
  if (!out.create() || !out.write(stub.data(), stub.size()) || !out.write(archive.data(), archive.size()) ||
      !out.setMode(0755) || !out.commit()) {
    error = "не удалось записать файл '" + program + "'";
    return false;
  }
  return true;
}

} // namespace vex
