#include "platform/termination_requests.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vex::platform {

namespace {

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signals = 0;
unsigned g_forcedExitSeconds = 0;

// Only what is safe in a signal handler: one byte into the pipe, and from the second
// signal on an alarm that ends the process should the orderly path not.
void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
  g_signals = g_signals + 1;
  if (g_signals >= 2) ::alarm(g_forcedExitSeconds);
}

void onAlarm(int) { ::_exit(1); }

} // namespace

// The pipe's reading end is watched by a thread of its own, which calls `arrived` for every
// byte, outside the signal handler.
struct TerminationRequests::Catcher {
  std::function<void()> arrived;
  std::thread watcher;
};

TerminationRequests::TerminationRequests(std::function<void()> arrived, unsigned forcedExitSeconds)
    : m_catcher(std::make_unique<Catcher>()) {
  m_catcher->arrived = std::move(arrived);
  g_forcedExitSeconds = forcedExitSeconds;
  g_signals = 0;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
  m_catcher->watcher = std::thread([catcher = m_catcher.get()] {
    for (;;) {
      char byte = 0;
      const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
      if (got == 1)
        catcher->arrived();
      else if (got == 0 || errno != EINTR)
        return; // the writing end was shut down
    }
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  struct sigaction alarm {};
  alarm.sa_handler = onAlarm;
  sigemptyset(&alarm.sa_mask);
  sigaction(SIGALRM, &alarm, nullptr);
}

TerminationRequests::~TerminationRequests() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  if (g_signalPipe[1] >= 0) ::shutdown(g_signalPipe[1], SHUT_WR);
  if (m_catcher->watcher.joinable()) m_catcher->watcher.join();
  for (int& fd : g_signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

} // namespace vex::platform
