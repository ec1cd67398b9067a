#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace vex {

// Puts finished files on disk on worker threads while the caller goes on receiving more, so
// that waiting for the disk overlaps the work instead of following it.
class FileFlusher {
public:
  explicit FileFlusher(std::size_t threads);
  // Waits for the files handed over so far.
  ~FileFlusher();
  FileFlusher(const FileFlusher&) = delete;
  FileFlusher& operator=(const FileFlusher&) = delete;

  // Called from one thread, the one that owns the flusher.
  void add(const std::string& path);
  // Waits until every file handed over has been flushed or has failed to be.
  void wait();
  // After wait(): whether each of the paths was handed over and is on disk.
  bool allFlushed(const std::vector<std::string>& paths) const;

private:
  void work();

  mutable std::mutex m_mutex;
  std::condition_variable m_added;
  std::condition_variable m_idle;
  std::deque<std::string> m_queue;
  std::unordered_set<std::string> m_flushed;
  std::size_t m_busy = 0;
  bool m_closing = false;
  std::size_t m_threads;
  std::vector<std::jthread> m_workers;
};

} // namespace vex
