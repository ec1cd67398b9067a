#pragma once

#include <string>

namespace vex {

// Writes a self-extracting program: the extractor module followed by the zip archive, with
// the archive's offsets moved by the module's length so that zip readers find its members
// at their new places. False with the reason in error.
bool writeSelfExtractor(const std::string& module, const std::string& zip, const std::string& program,
                        std::string& error);

} // namespace vex
