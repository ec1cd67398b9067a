/*
 * Turns termination signals into an orderly exit. requested marks termination, makes questions
 * take their cautious answer, and polls every 100 ms until busy() is false, then calls exit once.
 * forced exits without waiting.
 */
#include "app/signal_exit.h"

#include "core/app_state.h"
#include "log/event_log.h"

namespace vex {

SignalExit::SignalExit(AppState& state, EventLog& log, Actions actions, QObject* parent)
    : QObject(parent), m_state(state), m_log(log), m_actions(std::move(actions)) {
  // The operation notices the stop within its own time-outs; looking ten times a second is
  // quick enough and costs nothing.
  m_idleCheck.setInterval(100);
  connect(&m_idleCheck, &QTimer::timeout, this, &SignalExit::exitWhenIdle);
}

void SignalExit::requested() {
  // A repeated call does nothing, so cutShort keeps the answer from the first signal.
  if (m_requested) return;
  m_requested = true;
  // This is recorded before termination is requested, so it tells whether an operation was under
  // way when the signal came.
  m_cutShort = m_actions.busy();
  m_log.WriteLog(m_cutShort ? "Получен сигнал завершения: останавливаем текущую операцию, затем выход."
                            : "Получен сигнал завершения: выход из программы.",
                 kind::Event, 2);
  m_state.requestTermination();
  m_actions.dismissQuestions();
  m_idleCheck.start();
  // The first check runs at once, so an idle program exits without waiting for the first tick.
  exitWhenIdle();
}

void SignalExit::exitWhenIdle() {
  if (m_actions.busy()) return;
  m_idleCheck.stop();
  m_actions.exit(m_cutShort);
}

void SignalExit::forced() {
  m_log.WriteLog("Повторный сигнал завершения: немедленный выход.", kind::Error, 3);
  m_state.requestTermination();
  m_actions.exitAtOnce();
}

} // namespace vex
