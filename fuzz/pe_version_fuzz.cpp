// The version resource of a Windows program file received from others: whatever its
// offsets point at, the description is valid UTF-8 no longer than the file's UTF-16 could
// make it, and the version is four 16-bit numbers or nothing.
#include "fuzz_support.h"

#include "distribution/pe_version.h"
#include "translit/cp1251.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace vex;

namespace {

// Two bytes of UTF-16 become at most three of UTF-8 (a pair of four bytes becomes four).
constexpr std::size_t Utf8PerUtf16Byte = 3;

bool isVersion(const std::string& text) {
  unsigned parts[4];
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) return false;
  if (std::any_of(std::begin(parts), std::end(parts), [](unsigned part) { return part > 0xFFFF; })) return false;
  // Written back, the numbers give the text itself: no signs, blanks, zeros or tail.
  return text == std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
                     std::to_string(parts[3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::emptyScratchFolder();
  const std::string path = fuzz::scratchFile("vexbase.exe", data, size);

  const std::string description = GetFileDescription(path);
  FUZZ_CHECK(isValidUtf8(description));
  FUZZ_CHECK(description.size() * 2 <= size * Utf8PerUtf16Byte);
  FUZZ_CHECK(description.find('\0') == std::string::npos);

  const std::string version = FileVersionText(path);
  FUZZ_CHECK(version.empty() || isVersion(version));

  // The file is read, never changed: asked again, it answers the same.
  FUZZ_CHECK(GetFileDescription(path) == description);
  FUZZ_CHECK(FileVersionText(path) == version);
  return 0;
}
