#include "app/termination.h"

#include <QSocketNotifier>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vex {
namespace {

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signals = 0;

// Only what is safe in a signal handler: one byte into the pipe, and from the second
// signal on an alarm that ends the process should the orderly path not.
void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
  g_signals = g_signals + 1;
  if (g_signals >= 2) ::alarm(Termination::ForcedExitSeconds);
}

void onAlarm(int) { ::_exit(1); }

} // namespace

Termination::Termination(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
  m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
  m_notifier->setEnabled(false);
  connect(m_notifier, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    if (::read(g_signalPipe[0], &byte, 1) != 1) return;
    if (++m_received == 1)
      emit requested();
    else
      emit forced();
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

void Termination::listen() {
  if (m_notifier) m_notifier->setEnabled(true);
}

Termination::~Termination() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  for (int& fd : g_signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void endProcessWithin(unsigned seconds, int code) {
  std::thread([seconds, code] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::_Exit(code);
  }).detach();
}

} // namespace vex
