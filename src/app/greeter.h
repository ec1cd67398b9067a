#pragma once

#include "extras/anecdote_file.h"
#include "extras/greeting.h"

#include <QObject>

#include <optional>
#include <string>

namespace vex {

class Application;

// The greeting that opens updates and time synchronisations, and the anecdotes (also for the
// server's joke command).
class Greeter : public QObject {
  Q_OBJECT

public:
  explicit Greeter(Application& app);

  // Notes whether the program folder holds the anecdote file.
  void startUp();
  // Writes the greeting of this moment with these settings; safe from any thread.
  void writeGreeting(const Settings& settings) const;
  // An anecdote, or nothing without the anecdote file; safe from any thread.
  std::optional<std::string> anecdote() const;

private:
  static int pick(int count);

  Application& m_app;
  AnecdoteFile m_anecdoteFile;
  bool m_anecdotes = false;
};

} // namespace vex
