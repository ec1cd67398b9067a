/*
 * Flushes finished files on a pool of worker threads. add() starts the workers on first use and
 * queues paths. Each worker pops a path under m_mutex, flushes it outside the lock and records
 * success in m_flushed. The queue and m_busy together let wait() block until all work handed over
 * is done. The destructor sets m_closing, wakes every worker and joins them by clearing the
 * jthreads.
 */
#include "files/file_flusher.h"

#include "platform/staged_file.h"

#include <algorithm>

namespace vex {

// Zero becomes one, so add() always starts at least one worker.
FileFlusher::FileFlusher(std::size_t threads) : m_threads(std::max<std::size_t>(threads, 1)) {}

FileFlusher::~FileFlusher() {
  {
    const std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  m_added.notify_all();
  // Clearing the jthreads joins each one. Workers return only once the queue is empty, so files
  // still queued are flushed first.
  m_workers.clear();
}

void FileFlusher::add(const std::string& path) {
  // The workers start with the first file: a run that receives nothing starts none.
  if (m_workers.empty())
    for (std::size_t i = 0; i < m_threads; ++i) m_workers.emplace_back([this] { work(); });
  {
    const std::lock_guard lock(m_mutex);
    m_queue.push_back(path);
  }
  m_added.notify_one();
}

void FileFlusher::wait() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
}

bool FileFlusher::allFlushed(const std::vector<std::string>& paths) const {
  const std::lock_guard lock(m_mutex);
  return std::all_of(paths.begin(), paths.end(), [this](const std::string& path) { return m_flushed.contains(path); });
}

void FileFlusher::work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_added.wait(lock, [this] { return m_closing || !m_queue.empty(); });
    // Reached with m_closing set or work queued. Queued work is taken even while closing, and a
    // worker returns only when closing with nothing left.
    if (m_queue.empty()) return;
    const std::string path = std::move(m_queue.front());
    m_queue.pop_front();
    // Counted before unlocking, so wait() never sees an empty queue with no busy workers while a
    // flush is running.
    ++m_busy;
    lock.unlock();
    const bool flushed = platform::flushFile(path);
    lock.lock();
    if (flushed) m_flushed.insert(path);
    --m_busy;
    // Wakes waiters only when the last piece of work has finished.
    if (m_queue.empty() && m_busy == 0) m_idle.notify_all();
  }
}

} // namespace vex
