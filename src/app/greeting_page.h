#pragma once

#include "extras/greeting.h"

#include <QObject>

#include <optional>
#include <string>

namespace vex {

class Engine;
class MainWindow;

// The greeting that opens updates and time synchronisations, the anecdotes (also for the
// server's joke command) and the buttons of these options on the "Интерфейс" page.
class GreetingPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 21;

  GreetingPage(MainWindow& window, Engine& engine);

  // Notes which data files the program folder holds; their options need them.
  void startUp();
  // Writes the greeting of this moment with these settings; safe from any thread.
  void writeGreeting(const Settings& settings) const;
  // An anecdote, or nothing without the anecdote file.
  std::optional<std::string> anecdote() const;

private:
  void showAnecdote();  // anecd
  void testGreeting();  // Button37
  static int pick(int count);

  MainWindow& m_window;
  Engine& m_engine;
  bool m_anecdotes = false;
};

} // namespace vex
