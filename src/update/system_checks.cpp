/*
 * Tells whether a process started from a given file name is running, and whether the network check
 * passes or is skipped.
 */
#include "update/system_checks.h"

#include "platform/network.h"
#include "platform/processes.h"
#include "translit/cp1251.h"
#include "files/path_text.h"

namespace vex {

bool ProcessRunning(const std::string& executableName) {
  const std::string wanted = lowerCp1251Letters(executableName);
  // Only the file name part of each running executable's path is compared, after the same lowering
  // as wanted.
  for (const auto& path : platform::runningExecutablePaths())
    if (lowerCp1251Letters(UrlFileName(path)) == wanted) return true;
  return false;
}

bool NetworkAvailable(bool dontCheck) { return dontCheck || platform::hasDefaultRoute(); }

} // namespace vex
