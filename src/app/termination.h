#pragma once

#include <QObject>

class QSocketNotifier;

namespace vex {

// Turns SIGTERM and SIGINT into calls on the GUI thread: the first asks for an orderly
// exit, the second for an exit at once. Should the GUI thread not manage that within a few
// seconds of the second signal, the process ends by itself: a second signal never needs a
// SIGKILL to follow.
class Termination : public QObject {
  Q_OBJECT

public:
  // Seconds between the second signal and the end of the process, whatever happens.
  static constexpr unsigned ForcedExitSeconds = 5;

  // The signals are caught from here on; they are handed on once listen() is called.
  explicit Termination(QObject* parent = nullptr);
  ~Termination() override;

  void listen();

signals:
  void requested();
  void forced();

private:
  QSocketNotifier* m_notifier = nullptr;
  int m_received = 0;
};

// Once the program has saved everything and only the teardown of its parts is left: should
// that wait on something that never answers, the process still ends with `code` after the
// given seconds.
void endProcessWithin(unsigned seconds, int code);

} // namespace vex
