#pragma once

#include <cstddef>
#include <cstdint>

// The records of a zip archive that the self-extractor and the program that makes it read.
namespace vex::zip_format {

inline constexpr std::uint32_t EndOfDirectory = 0x06054b50;
inline constexpr std::uint32_t DirectoryEntry = 0x02014b50;
inline constexpr std::uint32_t LocalHeader = 0x04034b50;
inline constexpr std::size_t EndOfDirectorySize = 22;
inline constexpr std::size_t DirectoryEntrySize = 46;
inline constexpr std::size_t LocalHeaderSize = 30;
inline constexpr std::size_t LongestComment = 0xFFFF;

// Little-endian numbers of the records.
inline std::uint16_t read16(const unsigned char* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }
inline std::uint32_t read32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

} // namespace vex::zip_format
