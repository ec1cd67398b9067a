/*
 * Tests the CRC-32 routines against zlib's crc32 and against the byte-at-a-time
 * updateCrc32Bytewise. UpdateCRC32 and updateCrc32Bytewise carry a running value that starts at
 * Crc32Start, and the tests check that crc32Of equals the complement of that running value. Sizes,
 * start offsets and chunk patterns cover the block boundaries and alignments where the fast path
 * changes strategy.
 */
#include "files/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace vex {
namespace {

// One fixed buffer for every case, so a failure is reproducible.
const std::vector<unsigned char>& randomBytes() {
  // 4 MiB plus 64 bytes holds the largest test size.
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> out(4u * 1024 * 1024 + 64);
    std::mt19937 gen(20240531u);
    for (auto& b : out)
      b = static_cast<unsigned char>(gen());
    return out;
  }();
  return bytes;
}

std::uint32_t zlibCrc(const unsigned char* data, std::size_t count) {
  // Starting zlib from 0 gives the standard CRC; the sizes here fit uInt.
  return static_cast<std::uint32_t>(crc32(0L, data, static_cast<uInt>(count)));
}

// Every length up to a few vector blocks (the boundaries where the fast path
// switches strategy), then assorted larger and odd lengths.
std::vector<std::size_t> testSizes() {
  std::vector<std::size_t> sizes;
  // Every length from 0 to 300 inclusive.
  for (std::size_t n = 0; n <= 300; ++n)
    sizes.push_back(n);
  for (std::size_t n : {511u, 512u, 513u, 1000u, 1023u, 1024u, 1025u, 4095u, 4096u, 4097u,
                        65535u, 65536u, 65537u, 100003u, 1u << 20, (1u << 20) + 15u,
                        3u * 1024 * 1024 + 7u, 4u * 1024 * 1024})
    sizes.push_back(n);
  return sizes;
}

TEST(Crc32Table, HasWellKnownEntries) {
  // These entries belong to the reflected CRC-32 table with polynomial 0xEDB88320, which entry 128
  // equals.
  EXPECT_EQ(Crc32Table[0], 0x00000000u);
  EXPECT_EQ(Crc32Table[1], 0x77073096u);
  EXPECT_EQ(Crc32Table[128], 0xEDB88320u);
  EXPECT_EQ(Crc32Table[255], 0x2D02EF8Du);
}

TEST(Crc32Table, FollowsTheShiftRule) {
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 1u) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    EXPECT_EQ(Crc32Table[n], value) << "entry " << n;
  }
}

TEST(Crc32, CheckValue) {
  constexpr std::string_view check = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value for "123456789".
  EXPECT_EQ(crc32Of(check.data(), check.size()), 0xCBF43926u);
  EXPECT_EQ(~updateCrc32Bytewise(Crc32Start, check.data(), check.size()), 0xCBF43926u);
}

TEST(Crc32, EmptyBuffer) {
  // A zero length with a null pointer returns the running value unchanged, and crc32Of of nothing
  // is 0.
  EXPECT_EQ(crc32Of(nullptr, 0), 0u);
  EXPECT_EQ(UpdateCRC32(0x12345678u, nullptr, 0), 0x12345678u);
  EXPECT_EQ(updateCrc32Bytewise(0x12345678u, nullptr, 0), 0x12345678u);
}

TEST(Crc32, MatchesZlibAndBytewiseForEverySize) {
  const auto& bytes = randomBytes();
  for (std::size_t size : testSizes()) {
    ASSERT_LE(size, bytes.size());
    const std::uint32_t fast = crc32Of(bytes.data(), size);
    EXPECT_EQ(fast, zlibCrc(bytes.data(), size)) << "size " << size;
    EXPECT_EQ(fast, ~updateCrc32Bytewise(Crc32Start, bytes.data(), size)) << "size " << size;
  }
}

TEST(Crc32, MatchesBytewiseAtEveryStartOffset) {
  const auto& bytes = randomBytes();
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t size : testSizes()) {
      // Skipping sizes above 1 MiB + 15 also keeps offset plus size inside the buffer.
      if (size > (1u << 20) + 15u)
        continue; // the larger sizes add time but no new alignment cases
      const unsigned char* start = bytes.data() + offset;
      // A running value that is not the usual start, so it matters how it is fed in.
      const std::uint32_t seed = 0x9E3779B9u ^ static_cast<std::uint32_t>(size);
      // The seed mixes in the size, so each case feeds a different running value.
      EXPECT_EQ(UpdateCRC32(seed, start, size), updateCrc32Bytewise(seed, start, size))
          << "offset " << offset << " size " << size;
      EXPECT_EQ(crc32Of(start, size), zlibCrc(start, size))
          << "offset " << offset << " size " << size;
    }
  }
}

TEST(Crc32, RunningValueCarriesAcrossCalls) {
  const auto& bytes = randomBytes();
  const std::size_t total = 1u << 20;
  // The whole megabyte in one call is the reference for every chunked run.
  const std::uint32_t whole = UpdateCRC32(Crc32Start, bytes.data(), total);

  // Chunk patterns mixing tail-only, exactly-one-block and multi-block calls.
  const std::vector<std::vector<std::size_t>> patterns = {
      {1}, {7}, {15, 16, 17}, {63, 64, 65}, {0, 3, 200, 1}, {4096}, {100003, 5}, {65536, 1, 127},
  };
  for (const auto& pattern : patterns) {
    std::uint32_t value = Crc32Start;
    std::size_t done = 0;
    for (std::size_t i = 0; done < total; ++i) {
      // The pattern repeats until the total is reached, and the last chunk is clipped; a 0 in a
      // pattern must leave the value unchanged.
      const std::size_t chunk = std::min(pattern[i % pattern.size()], total - done);
      value = UpdateCRC32(value, bytes.data() + done, chunk);
      done += chunk;
    }
    EXPECT_EQ(value, whole) << "pattern starting " << pattern.front();
  }
  // The complement of the running value ties the chunked result to zlib.
  EXPECT_EQ(~whole, zlibCrc(bytes.data(), total));
}

} // namespace
} // namespace vex
