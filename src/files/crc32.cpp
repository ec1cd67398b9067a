#include "files/crc32.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VEX_CRC32_CLMUL 1
#include <immintrin.h>
#else
#define VEX_CRC32_CLMUL 0
#endif

namespace vex {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

using Crc32Slice = std::array<std::uint32_t, 256>;

// Slice 0 is the ordinary byte table. Slice k advances a byte through k further
// zero bytes, so eight table look-ups together consume eight input bytes.
constexpr std::array<Crc32Slice, 8> makeSlices() {
  std::array<Crc32Slice, 8> slices{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 1u) ? (value >> 1) ^ kPolynomial : value >> 1;
    slices[0][n] = value;
  }
  for (std::size_t k = 1; k < slices.size(); ++k)
    for (std::size_t n = 0; n < 256; ++n) {
      const std::uint32_t prev = slices[k - 1][n];
      slices[k][n] = (prev >> 8) ^ slices[0][prev & 0xFFu];
    }
  return slices;
}

constexpr std::array<Crc32Slice, 8> kSlices = makeSlices();

static_assert(kSlices[0][1] == 0x77073096u);
static_assert(kSlices[0][255] == 0x2D02EF8Du);

// Slicing-by-8: the portable path, also used for short buffers and for the tail
// the vector path leaves behind. Bytes are assembled one by one so the result
// does not depend on the host's byte order; compilers fuse them into one load.
std::uint32_t updateSliced(std::uint32_t value, const unsigned char* p, std::size_t count) {
  while (count >= 8) {
    value ^= static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
             static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    value = kSlices[7][value & 0xFFu] ^ kSlices[6][(value >> 8) & 0xFFu] ^
            kSlices[5][(value >> 16) & 0xFFu] ^ kSlices[4][value >> 24] ^ kSlices[3][p[4]] ^
            kSlices[2][p[5]] ^ kSlices[1][p[6]] ^ kSlices[0][p[7]];
    p += 8;
    count -= 8;
  }
  while (count-- > 0)
    value = (value >> 8) ^ kSlices[0][(value ^ *p++) & 0xFFu];
  return value;
}

#if VEX_CRC32_CLMUL

#define VEX_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

VEX_CLMUL_TARGET inline __m128i load16(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One fold step: multiply both halves of acc forward by the distances in k and
// add the block of data found at that distance.
VEX_CLMUL_TARGET inline __m128i fold(__m128i acc, __m128i k, __m128i next) {
  const __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Carry-less multiplication folding (Intel, "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ"). The constants are powers of x modulo the
// polynomial, bit-reflected, for the reflected polynomial 0xEDB88320:
//   k1 = x^(4*128+32), k2 = x^(4*128-32)   fold 512 bits forward
//   k3 = x^(128+32),   k4 = x^(128-32)     fold 128 bits forward
//   k5 = x^64                              64 -> 32 bits
//   P' = the polynomial, mu = x^64 / P     Barrett reduction
// Needs count >= 64; consumes a multiple of 16 bytes and reports how many.
VEX_CLMUL_TARGET std::uint32_t
updateClmul(std::uint32_t value, const unsigned char* p, std::size_t count, std::size_t& used) {
  const __m128i k1k2 = _mm_set_epi64x(0x01C6E41596, 0x0154442BD4);
  const __m128i k3k4 = _mm_set_epi64x(0x00CCAA009E, 0x01751997D0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163CD6124);
  const __m128i poly = _mm_set_epi64x(0x01F7011641, 0x01DB710641);
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  const unsigned char* const start = p;

  // Four independent lanes hide the multiplier's latency.
  __m128i x0 = _mm_xor_si128(load16(p), _mm_cvtsi32_si128(static_cast<int>(value)));
  __m128i x1 = load16(p + 16);
  __m128i x2 = load16(p + 32);
  __m128i x3 = load16(p + 48);
  p += 64;
  count -= 64;
  while (count >= 64) {
    x0 = fold(x0, k1k2, load16(p));
    x1 = fold(x1, k1k2, load16(p + 16));
    x2 = fold(x2, k1k2, load16(p + 32));
    x3 = fold(x3, k1k2, load16(p + 48));
    p += 64;
    count -= 64;
  }

  // Merge the lanes into one, then take any remaining whole 16-byte blocks.
  x0 = fold(x0, k3k4, x1);
  x0 = fold(x0, k3k4, x2);
  x0 = fold(x0, k3k4, x3);
  while (count >= 16) {
    x0 = fold(x0, k3k4, load16(p));
    p += 16;
    count -= 16;
  }

  // 128 -> 64 bits: the low half moves forward by 64 bits onto the high half.
  x0 = _mm_xor_si128(_mm_srli_si128(x0, 8), _mm_clmulepi64_si128(x0, k3k4, 0x10));
  // 64 -> 32 bits: the low 32 bits move forward by 32 onto the rest.
  x0 = _mm_xor_si128(_mm_srli_si128(x0, 4),
                     _mm_clmulepi64_si128(_mm_and_si128(x0, low32), k5, 0x00));
  // Barrett reduction of the remaining 64 bits to the 32-bit remainder.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x0, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  x0 = _mm_xor_si128(x0, t);

  used = static_cast<std::size_t>(p - start);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x0, 1));
}

bool haveClmul() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

#endif // VEX_CRC32_CLMUL

} // namespace

constexpr std::array<std::uint32_t, 256> Crc32Table = kSlices[0];

std::uint32_t UpdateCRC32(std::uint32_t value, const void* data, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(data);
#if VEX_CRC32_CLMUL
  // Below a few blocks the vector set-up and reduction cost more than they save.
  static const bool clmul = haveClmul();
  if (clmul && count >= 64) {
    std::size_t used = 0;
    value = updateClmul(value, p, count, used);
    p += used;
    count -= used;
  }
#endif
  return updateSliced(value, p, count);
}

std::uint32_t updateCrc32Bytewise(std::uint32_t value, const void* data, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < count; ++i)
    value = (value >> 8) ^ Crc32Table[(value ^ p[i]) & 0xFFu];
  return value;
}

} // namespace vex
