#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vex::test {

// Names that a command line built as one text gets wrong: blanks, quotes of both kinds,
// backslashes, shell characters, Cyrillic letters, a leading dash.
extern const std::vector<std::string> AwkwardNames;

// Writes a small program to `path` (its folder is created) that records the arguments it
// receives, its own path first, exactly as they come.
void writeRecordingProgram(const std::string& path);

// What the recording program at `path` received; nothing while it has not run.
std::optional<std::vector<std::string>> recordedArguments(const std::string& path);

// The same for a program started without waiting: waits (up to half a minute) for it to run.
std::optional<std::vector<std::string>> awaitRecordedArguments(const std::string& path);

#ifdef _WIN32
// How the recording program at `path` was asked to show its window: the show-window value
// (-1 when none was given) and the title of its console window.
struct RecordedWindow {
  int show = -1;
  std::string title;
  bool operator==(const RecordedWindow&) const = default;
};
std::optional<RecordedWindow> recordedWindow(const std::string& path);
#endif

} // namespace vex::test
