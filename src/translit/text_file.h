#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The bytes of a file; nothing when it is missing or cannot be read. failure, when given,
// receives why a file that is there could not be read (a folder, no permission, a read
// error) and stays empty for a missing one.
std::optional<std::string> readFileBytes(const std::string& path, std::string* failure = nullptr);

// A text file the program reads, decoded (UTF-8, or Windows-1251 from the Windows
// program); nothing when it is missing or cannot be read, as readFileBytes.
std::optional<std::string> readTextFile(const std::string& path, std::string* failure = nullptr);

// The lines of a text ending in CR LF, LF or a lone CR (old Macintosh files); a final line
// end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

// Writes a text file in the platform's encoding and puts it in place in one step, so a
// failed write leaves the old file. ownerOnly: readable by its owner alone. False (errno
// set) on failure.
bool writeTextFile(const std::string& path, std::string_view text, bool ownerOnly = false);

} // namespace vex
