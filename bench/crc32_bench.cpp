/*
 * Times three CRC-32 routines over the same 64 MiB of pseudo-random bytes: vex::UpdateCRC32,
 * zlib's crc32 and vex::updateCrc32Bytewise. Each benchmark fetches the shared buffer before its
 * timed loop and passes the result to DoNotOptimize so the call is kept. It then reports bytes
 * processed, so the output gives throughput beside the time per pass in milliseconds.
 */
#include "files/crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = 64u * 1024 * 1024;

// Shared by all benchmarks and filled once, so setup time is not measured.
const std::vector<unsigned char>& buffer() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> out(kBufferSize);
    std::mt19937_64 gen(42u);
    // The fixed seed gives the same bytes on every run, and each 64-bit draw fills eight bytes,
    // low byte first; 64 MiB is a multiple of eight, so no tail is left unfilled.
    for (std::size_t i = 0; i + 8 <= out.size(); i += 8) {
      std::uint64_t word = gen();
      for (std::size_t j = 0; j < 8; ++j, word >>= 8)
        out[i + j] = static_cast<unsigned char>(word);
    }
    return out;
  }();
  return bytes;
}

void BM_UpdateCRC32(benchmark::State& state) {
  const auto& bytes = buffer();
  for (auto _ : state)
    benchmark::DoNotOptimize(vex::UpdateCRC32(vex::Crc32Start, bytes.data(), bytes.size()));
  // Ten iterations, for example, report 10 × 67108864 = 671088640 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ZlibCrc32(benchmark::State& state) {
  const auto& bytes = buffer();
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Crc32Bytewise(benchmark::State& state) {
  const auto& bytes = buffer();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vex::updateCrc32Bytewise(vex::Crc32Start, bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(BM_UpdateCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Bytewise)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
