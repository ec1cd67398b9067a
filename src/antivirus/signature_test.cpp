/*
 * Writes the standard test file and builds the scanner command that checks it.
 */
#include "antivirus/signature_test.h"

#include "platform/paths.h"

#include <fstream>

namespace vex {

namespace {

// Kept in two halves so that this program's own file does not carry the whole signature.
constexpr const char* FirstHalf = R"(X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-)";
constexpr const char* SecondHalf = "ANTIVIRUS-TEST-FILE!$H+H*";

} // namespace

bool writeSignatureTestFile(const std::string& path) {
  // Binary and truncating, so no line-end translation is added and a longer earlier file is cut to
  // the new content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << FirstHalf << SecondHalf;
  out.close();
  // The stream state after close also reports a failed write or flush, not only a failed open.
  return static_cast<bool>(out);
}

std::vector<std::string> scannerCommandFor(const std::string& antivirusFolder, bool consoleScanner,
                                           const std::string& file) {
  std::vector<std::string> command = {
      platform::withTrailingDelimiter(antivirusFolder) + (consoleScanner ? "drwebwcl.exe" : "drweb32w.exe"),
      "/NM", "/TB-", "/TM-", "/TS-", "/SS-", "/NR"};
  // "/WA" goes before the file, which is always the last argument.
  if (consoleScanner) command.push_back("/WA");
  command.push_back(file);
  return command;
}

} // namespace vex
