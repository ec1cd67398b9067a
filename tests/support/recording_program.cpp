/*
 * Reads back the NUL-ended records the recording program leaves beside itself, in "<path>.argv"
 * and on Windows "<path>.window", and can poll until the argument record appears.
 */
#include "support/recording_program.h"

#include "support/scratch_dir.h"

#include <chrono>
#include <thread>

namespace vex::test {

const std::vector<std::string> AwkwardNames = {
    "with blank",       "double\"quote",        "single'quote",
    "back\\slash",      "trailing backslash\\", "dollar$HOME`id`",
    "Антивирус Др.Веб", "-leading-dash",        "\"quoted\" \\\"mixed\\\\\"",
};

namespace {

// The NUL-ended fields of a record the recording program wrote; nothing while it has not.
std::optional<std::vector<std::string>> recordFields(const std::string& path) {
  // A missing file means the program has not run yet. The program renames a finished record into
  // place, so a file that exists is complete.
  if (!exists(path)) return std::nullopt;
  std::vector<std::string> fields;
  const std::string record = readFile(path);
  // Text after the last NUL is not a field: "a\0b\0" gives {"a", "b"}, and an empty record gives
  // no fields.
  for (std::size_t start = 0, end; (end = record.find('\0', start)) != std::string::npos; start = end + 1)
    fields.push_back(record.substr(start, end - start));
  return fields;
}

} // namespace

std::optional<std::vector<std::string>> recordedArguments(const std::string& path) {
  return recordFields(path + ".argv");
}

#ifdef _WIN32
std::optional<RecordedWindow> recordedWindow(const std::string& path) {
  const auto fields = recordFields(path + ".window");
  // A window record must hold exactly the show value and the title; any other count is treated as
  // no record.
  if (!fields || fields->size() != 2) return std::nullopt;
  return RecordedWindow{std::stoi(fields->at(0)), fields->at(1)};
}
#endif

std::optional<std::vector<std::string>> awaitRecordedArguments(const std::string& path) {
  // 600 polls of 50 ms make the half-minute limit. On timeout it still returns what
  // recordedArguments finds, which is nullopt while the file is absent.
  for (int i = 0; i < 600 && !exists(path + ".argv"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return recordedArguments(path);
}

} // namespace vex::test
