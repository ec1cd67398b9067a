#include "support/recording_program.h"

#include "platform/native_path.h"
#include "support/scratch_dir.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace vex::test {

const std::vector<std::string> AwkwardNames = {
    "with blank",       "double\"quote",        "single'quote",
    "back\\slash",      "trailing backslash\\", "dollar$HOME`id`",
    "Антивирус Др.Веб", "-leading-dash",        "\"quoted\" \\\"mixed\\\\\"",
};

void writeRecordingProgram(const std::string& path) {
  const fs::path program = platform::nativePath(path);
  fs::create_directories(program.parent_path());
  // NUL after each argument, written aside and renamed, so a reader never sees half a record.
  writeFile(path, "#!/bin/sh\n"
                  "{ printf '%s\\0' \"$0\"; for arg; do printf '%s\\0' \"$arg\"; done; } > \"$0.part\"\n"
                  "mv \"$0.part\" \"$0.argv\"\n");
  fs::permissions(program, fs::perms::owner_all);
}

std::optional<std::vector<std::string>> recordedArguments(const std::string& path) {
  if (!exists(path + ".argv")) return std::nullopt;
  std::vector<std::string> arguments;
  const std::string record = readFile(path + ".argv");
  for (std::size_t start = 0, end; (end = record.find('\0', start)) != std::string::npos; start = end + 1)
    arguments.push_back(record.substr(start, end - start));
  return arguments;
}

std::optional<std::vector<std::string>> awaitRecordedArguments(const std::string& path) {
  for (int i = 0; i < 600 && !exists(path + ".argv"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return recordedArguments(path);
}

} // namespace vex::test
