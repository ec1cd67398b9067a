#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <thread>

namespace vex {

class Engine;

// Runs the long operations (updates, time synchronisation) one at a time on a thread of
// their own, so the window stays alive; what follows an operation runs on the main thread.
// An error that escapes an operation is logged and reaches the user as any escaped error does.
class OperationRunner : public QObject {
  Q_OBJECT

public:
  OperationRunner(QObject* parent, Engine& engine);
  ~OperationRunner() override;

  void start(std::function<bool()> work, std::function<void(bool)> done);
  // Marks a long operation as under way (UpdateInProgress); false when one already is, or
  // when the program is ending. A claimed operation is started with startClaimed, which
  // gives the mark back after `done`.
  bool tryClaim();
  void startClaimed(std::function<bool()> work, std::function<void(bool)> done);
  // Runs work and waits for it while the window goes on; returns its result.
  bool runAndWait(std::function<bool()> work);

private:
  void reportEscapedError(const std::string& message);

  Engine& m_engine;
  std::thread m_worker;
};

} // namespace vex
