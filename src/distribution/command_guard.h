#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace vex {

// Wrong command passwords, by the client's address: after MaxWrong of them within Window,
// the address gets no command answered for the next Window, so a password cannot be
// guessed at the server's speed. Safe to use from the server's threads.
class CommandGuard {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr int MaxWrong = 5;
  static constexpr Clock::duration Window = std::chrono::minutes(1);

  explicit CommandGuard(std::function<Clock::time_point()> now = {});

  bool blocked(const std::string& client);
  // Counts a wrong password; true when this one blocks the address.
  bool wrongPassword(const std::string& client);

private:
  struct Client {
    std::deque<Clock::time_point> wrong; // within the last window
    Clock::time_point blockedUntil{};
  };
  void forgetQuietClients(Clock::time_point now);

  std::function<Clock::time_point()> m_now;
  std::mutex m_mutex;
  std::map<std::string, Client> m_clients;
};

} // namespace vex
