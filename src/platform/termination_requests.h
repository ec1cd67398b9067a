#pragma once

#include <functional>
#include <memory>

namespace vex::platform {

// The system's requests that the program end: SIGTERM and SIGINT on POSIX; on Windows Ctrl+C,
// Ctrl+Break, the closing of its console window, logoff and shutdown (the last two reach only
// a program without windows of its own). One object at a time.
class TerminationRequests {
public:
  // Requests are caught from here on. `arrived` is called once for each, on a thread of its
  // own, never inside a signal handler. From the second request on, the process ends by
  // itself with code 1 `forcedExitSeconds` later, should nothing else end it first.
  TerminationRequests(std::function<void()> arrived, unsigned forcedExitSeconds);
  // The system's own handling again; a call of `arrived` under way is waited for.
  ~TerminationRequests();
  TerminationRequests(const TerminationRequests&) = delete;
  TerminationRequests& operator=(const TerminationRequests&) = delete;

private:
  struct Catcher;
  std::unique_ptr<Catcher> m_catcher;
};

} // namespace vex::platform
