// The page of public time servers as the list is filled from it: every name taken from the
// page can stand as a host name in the list (long enough, no blanks, no control characters),
// none is taken twice, and the page file is gone afterwards.
#include "fuzz_support.h"

#include "timesync/time_server_list.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"
#include "update/download_queue.h"

#include <algorithm>
#include <filesystem>

using namespace vex;

namespace {

constexpr std::size_t ShortestName = 5;
const std::vector<std::string> Known = {"ntp.known.org", "pool.ntp.org"};

// What a host name cannot hold: blanks and control characters.
bool hostText(const std::string& name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
  });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::emptyScratchFolder();
  fuzz::QuietEngine engine;
  const FolderRoutines folders(engine.log);
  const std::string path = fuzz::scratchFile(TimeServerPageFile, data, size);
  std::vector<std::string> list = Known;
  const int added = ParseTimeServerPage(path, list, folders);

  FUZZ_CHECK(!std::filesystem::exists(path));
  FUZZ_CHECK(added >= 0 && list.size() == Known.size() + static_cast<std::size_t>(added));
  FUZZ_CHECK(std::equal(Known.begin(), Known.end(), list.begin()));
  std::vector<std::string> earlier = Known;
  for (auto name = list.begin() + static_cast<std::ptrdiff_t>(Known.size()); name != list.end();
       ++name) {
    FUZZ_CHECK(name->size() >= ShortestName && hostText(*name));
    FUZZ_CHECK(!listed(earlier, *name));
    earlier.push_back(*name);
  }
  // Each comes from a row of its own, and no row names what a host name cannot be.
  std::size_t rows = 0;
  for (const std::string& line : splitLines(decodeText(fuzz::asText(data, size)))) {
    const std::string name = serverNameOfRow(line);
    FUZZ_CHECK(hostText(name));
    rows += name.empty() ? 0 : 1;
  }
  FUZZ_CHECK(static_cast<std::size_t>(added) <= rows);
  return 0;
}
