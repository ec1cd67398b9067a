/*
 * Checks standard output and error against the device and inode pair named in $JOURNAL_STREAM.
 */
#include "platform/journal_stream.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace vex::platform {
namespace {

bool isStream(int descriptor, unsigned long long device, unsigned long long inode) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && static_cast<unsigned long long>(status.st_dev) == device &&
         static_cast<unsigned long long>(status.st_ino) == inode;
}

} // namespace

JournalStreams journalStreams() {
  const char* named = std::getenv("JOURNAL_STREAM");
  unsigned long long device = 0;
  unsigned long long inode = 0;
  char rest = 0;
  // The %c catches trailing text: "8:123x" scans three items and is refused, as is a missing
  // variable or one without an inode.
  if (!named || std::sscanf(named, "%llu:%llu%c", &device, &inode, &rest) != 2) return {};
  return {isStream(1, device, inode), isStream(2, device, inode)};
}

} // namespace vex::platform
