#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vex {

// Standard CRC-32 (ISO-HDLC / IEEE 802.3, as zlib and zip): reflected, polynomial
// 0xEDB88320. Callers start with Crc32Start and complement the final value.
inline constexpr std::uint32_t Crc32Start = 0xFFFFFFFFu;

// The byte-at-a-time table: entry n is n shifted right eight times, XOR-ed with the
// polynomial whenever the bit shifted out was 1.
extern const std::array<std::uint32_t, 256> Crc32Table;

// One CRC step over a buffer: the running value in, the new running value out.
std::uint32_t UpdateCRC32(std::uint32_t value, const void* data, std::size_t count);

// The same step one byte at a time through Crc32Table; the reference for the fast path.
std::uint32_t updateCrc32Bytewise(std::uint32_t value, const void* data, std::size_t count);

// The complete CRC-32 of a buffer (0 for an empty one).
inline std::uint32_t crc32Of(const void* data, std::size_t count) {
  return ~UpdateCRC32(Crc32Start, data, count);
}

} // namespace vex
