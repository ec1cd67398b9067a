#pragma once

#include "platform/termination_requests.h"

#include <QObject>

namespace vex {

// Turns the system's requests to end the program (SIGTERM and SIGINT; Ctrl+C, Ctrl+Break and
// the closing of the console on Windows) into calls on the GUI thread: the first asks for an
// orderly exit, the second for an exit at once. Should the GUI thread not manage that within
// a few seconds of the second request, the process ends by itself: a second signal never
// needs a SIGKILL to follow.
class Termination : public QObject {
  Q_OBJECT

public:
  // Seconds between the second request and the end of the process, whatever happens.
  static constexpr unsigned ForcedExitSeconds = 5;

  // The requests are caught from here on; they are handed on once listen() is called.
  explicit Termination(QObject* parent = nullptr);

  void listen();

signals:
  void requested();
  void forced();

private:
  void handOn();

  bool m_listening = false;
  int m_waiting = 0;  // caught, not yet handed on
  int m_received = 0; // handed on
  // Last, so that it stops calling in before the rest goes.
  platform::TerminationRequests m_requests;
};

// Once the program has saved everything and only the teardown of its parts is left: should
// that wait on something that never answers, the process still ends with `code` after the
// given seconds.
void endProcessWithin(unsigned seconds, int code);

} // namespace vex
