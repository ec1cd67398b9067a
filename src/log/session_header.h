#pragma once

#include "platform/system_info.h"

#include <ctime>
#include <string>
#include <vector>

namespace vex {

// What the session header and the information page tell about the computer.
struct SystemFacts {
  std::time_t now = 0;
  bool isNT = true;
  std::string productName; // already "не установлен" when unknown
  std::string version;     // already "не установлена" when unknown
  std::string buildLab;    // already "не установлена" when unknown
  double cpuMHz = 0;
  platform::MemoryStatus memory;
  std::string winDir;
  std::string tempDir;
  std::string userName;
  std::string computerName;
};

SystemFacts currentSystemFacts();

// "Среда выполнения: NT: 1, product (version, build)."
std::string runtimeEnvironmentLine(const SystemFacts& facts);
std::string windowsFolderLine(const SystemFacts& facts);
std::string tempFolderLine(const SystemFacts& facts);
std::string startedByLine(const SystemFacts& facts);

// The block written to the report file before a run's first line.
std::vector<std::string> sessionHeaderLines(const SystemFacts& facts);
// The header of this computer, now.
std::vector<std::string> currentSessionHeader();

} // namespace vex
