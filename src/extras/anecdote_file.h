#pragma once

#include "log/event_log.h"
#include "settings/ini_file.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace vex {

// The anecdote file "anecs.dat": section "config" with the key "count", section "data" with
// the keys 0 to count - 1, one anecdote each, in which the character of code 1 stands for a
// line break. It is read once, at its first use, and kept for the run: whether it is there
// is fixed for the run anyway, so a file changed meanwhile counts from the next start.
class AnecdoteFile {
public:
  // A larger file is not read at all (one of anecdotes is a few hundred kilobytes): the
  // anecdote is then the outdated-file text, and the log says why, once.
  static constexpr std::uintmax_t SizeLimit = 4 * 1024 * 1024;

  AnecdoteFile(std::string path, EventLog& log, std::uintmax_t sizeLimit = SizeLimit);

  // One anecdote at random, or the text that says the file is outdated when it names no
  // anecdotes (or is missing). pick(count) gives a number from 0 to count - 1. Safe from
  // any thread: the server's threads and the window ask at the same time.
  std::string RandomAnecdote(const std::function<int(int count)>& pick) const;

private:
  void read() const;

  std::string m_path;
  EventLog& m_log;
  std::uintmax_t m_sizeLimit;
  // Filled once, under the flag, and only read afterwards.
  mutable std::once_flag m_readOnce;
  mutable long long m_count = 0;
  mutable IniFile m_file;
};

} // namespace vex
