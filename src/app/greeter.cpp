/*
 * Writes the greeting and draws anecdotes from anecs.dat in the data folder. startUp records
 * whether that file exists, and anecdote() returns nothing until startUp has run and found it.
 * Random choices come from pick.
 */
#include "app/greeter.h"

#include "app/application.h"
#include "core/calendar_time.h"
#include "files/file_info.h"

#include <ctime>
#include <random>

namespace vex {

Greeter::Greeter(Application& app)
    : QObject(&app), m_app(app), m_anecdoteFile(app.engine().folders().dataFolder() + "anecs.dat", app.engine().log) {}

void Greeter::startUp() { m_anecdotes = entryExists(m_app.engine().folders().dataFolder() + "anecs.dat"); }

// Draws uniformly from 0 to count-1, seeded anew from std::random_device on each call, so count
// must be at least 1.
int Greeter::pick(int count) {
  std::random_device source;
  return std::uniform_int_distribution<int>(0, count - 1)(source);
}

void Greeter::writeGreeting(const Settings& settings) const {
  const std::time_t now = std::time(nullptr);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets before the date is passed on.
  const std::tm local = localCalendar(now);
  WriteGreeting(m_app.engine().log, settings, m_app.engine().folders().dataFolder(),
                {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                [this] { return m_anecdoteFile.RandomAnecdote(pick); });
}

std::optional<std::string> Greeter::anecdote() const {
  if (!m_anecdotes) return std::nullopt;
  return m_anecdoteFile.RandomAnecdote(pick);
}

} // namespace vex
