#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// A text file the program reads, decoded (UTF-8, or Windows-1251 from the Windows
// program); nothing when it cannot be read.
std::optional<std::string> readTextFile(const std::string& path);

// The lines of a text, CR LF or LF; a final line end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

// Writes a text file in the platform's encoding and puts it in place in one step, so a
// failed write leaves the old file. ownerOnly: readable by its owner alone. False (errno
// set) on failure.
bool writeTextFile(const std::string& path, std::string_view text, bool ownerOnly = false);

} // namespace vex
