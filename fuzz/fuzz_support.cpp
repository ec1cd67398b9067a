/*
 * Gives the fuzz targets their shared helpers: a report-and-abort for broken properties, a text
 * view of the input bytes, and a per-process scratch folder that targets fill with files and can
 * list. scratchFolder creates the folder on its first call and registers its removal at exit.
 * emptyScratchFolder, scratchFile and callers of entriesBelow all take the path from it, so any of
 * them may be called first.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vex::fuzz {

namespace fs = std::filesystem;

void violated(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property violated: %s\n", file, line, condition);
  std::abort();
}

std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Never destroyed: removing the folder at exit still needs its name.
const std::string& scratchFolder() {
  static const std::string* const folder = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id in the name gives each fuzzing process running at the same time a folder of
    // its own.
    const fs::path made = base / ("vexbase-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(made);
    std::atexit([] {
      // The error_code overload keeps a failed removal from throwing while the program exits.
      std::error_code ec;
      fs::remove_all(scratchFolder(), ec);
    });
    return new std::string(made.string());
  }();
  return *folder;
}

void emptyScratchFolder() {
  std::error_code ec;
  // Errors are swallowed: a folder that cannot be listed yields no entries, and an entry that
  // cannot be removed is left behind.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratchFolder(), ec)) fs::remove_all(entry.path(), ec);
}

std::string scratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const std::string path = scratchFolder() + "/" + std::string(name);
  // Truncation means a file left from an earlier input holds only this input's bytes; the
  // temporary stream closes at the end of the statement, so the file is complete before its path
  // is returned.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  return path;
}

std::vector<std::string> entriesBelow(const std::string& folder) {
  std::vector<std::string> entries;
  std::error_code ec;
  // Listing stops at the first error and returns what was gathered so far; links to folders are
  // listed but not entered, as that is the iterator's default.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    entries.push_back(it->path().string());
  return entries;
}

} // namespace vex::fuzz
