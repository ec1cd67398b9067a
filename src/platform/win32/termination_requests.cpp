#include "platform/termination_requests.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vex::platform {

namespace {

struct Catching {
  std::function<void()> arrived;
  unsigned forcedExitSeconds = 0;
  int requests = 0;
};

// The handler runs on a thread the system starts for each event; the catcher goes away under
// the lock, so a handler never uses it after that.
std::mutex g_mutex;
Catching* g_catcher = nullptr;

bool endsWithTheHandler(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !endsWithTheHandler(event)) return FALSE;
  {
    std::lock_guard lock(g_mutex);
    if (!g_catcher) return FALSE;
    g_catcher->arrived();
    if (++g_catcher->requests == 2) {
      std::thread([seconds = g_catcher->forcedExitSeconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::_Exit(1);
      }).detach();
    }
  }
  // For these Windows ends the process as soon as the handler returns: waiting here gives the
  // orderly exit the time the system allows it (a few seconds) instead of none.
  if (endsWithTheHandler(event)) ::Sleep(INFINITE);
  return TRUE;
}

} // namespace

struct TerminationRequests::Catcher : Catching {};

TerminationRequests::TerminationRequests(std::function<void()> arrived, unsigned forcedExitSeconds)
    : m_catcher(std::make_unique<Catcher>()) {
  m_catcher->arrived = std::move(arrived);
  m_catcher->forcedExitSeconds = forcedExitSeconds;
  {
    std::lock_guard lock(g_mutex);
    g_catcher = m_catcher.get();
  }
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

TerminationRequests::~TerminationRequests() {
  ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  std::lock_guard lock(g_mutex);
  g_catcher = nullptr;
}

} // namespace vex::platform
