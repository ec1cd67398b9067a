/*
 * Posts each caught termination request to the GUI thread and counts it there. Once listen() has
 * been called, the first request emits requested() and every later one emits forced().
 */
#include "app/termination.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vex {

Termination::Termination(QObject* parent)
    : QObject(parent), m_requests(
                           [this] {
                             // From the catcher's thread to the GUI thread.
                             QMetaObject::invokeMethod(
                                 this,
                                 [this] {
                                   // Runs on the GUI thread, so the counters need no lock; before
                                   // listen() the requests only pile up.
                                   ++m_waiting;
                                   handOn();
                                 },
                                 Qt::QueuedConnection);
                           },
                           ForcedExitSeconds) {}

void Termination::listen() {
  m_listening = true;
  handOn();
}

void Termination::handOn() {
  // Drains every waiting request; for example, three caught before listen() give requested(),
  // forced(), forced() as soon as listening starts.
  for (; m_listening && m_waiting > 0; --m_waiting) {
    if (++m_received == 1)
      emit requested();
    else
      emit forced();
  }
}

void endProcessWithin(unsigned seconds, int code) {
  std::thread([seconds, code] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // std::_Exit ends the process without running destructors or atexit handlers, so a hung
    // teardown cannot keep it alive.
    std::_Exit(code);
  }).detach();
}

} // namespace vex
