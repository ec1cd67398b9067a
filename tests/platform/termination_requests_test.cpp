#include "platform/termination_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

namespace vex::platform {
namespace {

#ifndef _WIN32
// One signal only: a second would start the clock that ends the process.
TEST(TerminationRequests, ASignalArrivesOutsideItsHandler) {
  std::mutex mutex;
  std::condition_variable changed;
  int arrivals = 0;
  {
    const TerminationRequests requests(
        [&] {
          std::lock_guard lock(mutex);
          ++arrivals;
          changed.notify_all();
        },
        60);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return arrivals == 1; }));
  }
  // The system's own handling is back: SIGTERM would end the test program again.
  struct sigaction current {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}
#endif

TEST(TerminationRequests, NothingArrivesUnasked) {
  int arrivals = 0;
  { const TerminationRequests requests([&] { ++arrivals; }, 60); }
  EXPECT_EQ(arrivals, 0);
}

} // namespace
} // namespace vex::platform
