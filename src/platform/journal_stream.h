#pragma once

namespace vex::platform {

// Which standard streams are the systemd journal's own stream: the service manager names it
// in $JOURNAL_STREAM as "device:inode", and a stream is it when fstat gives the same pair
// (a stream redirected by the service's own command is not). Lines written to it may then
// begin with a syslog priority ("<3>") that journald takes as the line's priority. Always
// false on Windows, which has no journal.
struct JournalStreams {
  bool output = false; // standard output
  bool error = false;  // standard error
};
JournalStreams journalStreams();

} // namespace vex::platform
