/*
 * Runs one piece of work at a time on a single worker thread and hands its result back through the
 * Qt event queue, so the done callback runs on this object's thread. tryClaim and startClaimed
 * share the engine's update-in-progress flag: a claim sets it and the wrapped done clears it.
 */
#include "app/operation_runner.h"

#include "app/engine.h"
#include "app/escaped_exception.h"
#include "core/exception_text.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vex {

OperationRunner::OperationRunner(QObject* parent, Engine& engine) : QObject(parent), m_engine(engine) {}

// A running worker is asked to stop through the engine's stop flag and joined before the object
// goes.
OperationRunner::~OperationRunner() {
  if (!m_worker.joinable()) return;
  m_engine.state.stopRequested = true;
  m_worker.join();
}

void OperationRunner::start(std::function<bool()> work, std::function<void(bool)> done) {
  // The previous worker must be joined before reassignment, because assigning over a joinable
  // std::thread terminates the process.
  if (m_worker.joinable()) m_worker.join();
  m_worker = std::thread([this, work = std::move(work), done = std::move(done)] {
    bool succeeded = false;
    std::string failure;
    try {
      succeeded = work();
    } catch (const std::exception& error) {
      failure = exceptionText(error);
    }
    // The error report and done are queued to this object's thread, never run on the worker.
    QMetaObject::invokeMethod(this, [this, done, succeeded, failure] {
      if (!failure.empty()) reportEscapedError(failure);
      done(succeeded);
    }, Qt::QueuedConnection);
  });
}

// Once the program is told to end, nothing new starts.
bool OperationRunner::tryClaim() {
  // exchange returns the old value, so of two claims only the first gets true; a pending
  // termination short-circuits before the flag is touched.
  return !m_engine.state.terminationRequested && !m_engine.state.updateInProgress.exchange(true);
}

void OperationRunner::startClaimed(std::function<bool()> work, std::function<void(bool)> done) {
  start(std::move(work), [this, done = std::move(done)](bool succeeded) {
    done(succeeded);
    m_engine.state.updateInProgress = false;
  });
}

bool OperationRunner::runAndWait(std::function<bool()> work) {
  QEventLoop wait;
  bool result = false;
  start(std::move(work), [&](bool succeeded) {
    result = succeeded;
    wait.quit();
  });
  // A nested event loop keeps the window alive until done quits it, which sets result first.
  wait.exec();
  return result;
}

void OperationRunner::reportEscapedError(const std::string& message) {
  m_engine.log.WriteLog(message, kind::Error, 3);
  reportEscapedException(message);
}

} // namespace vex
