#pragma once

#include <string>
#include <vector>

namespace vex {

// The standard anti-virus test file of the European Institute for Computer Antivirus
// Research: harmless, yet every anti-virus reports it.
inline constexpr const char* SignatureTestFileName = "not_a_virus_eicar.com";

// Writes the 68 characters of the test file, replacing an earlier one; false when the file
// could not be written (a resident monitor may block it).
bool writeSignatureTestFile(const std::string& path);

// The scanner of the anti-virus folder and its arguments to check the test file.
std::vector<std::string> scannerCommandFor(const std::string& antivirusFolder, bool consoleScanner,
                                           const std::string& file);

} // namespace vex
