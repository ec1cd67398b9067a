/*
 * Counts wrong command passwords per client address under one mutex, with time from an injectable
 * clock. wrongPassword keeps only guesses younger than Window and blocks the address once MaxWrong
 * gather; blocked checks that deadline.
 */
#include "distribution/command_guard.h"

namespace vex {
namespace {

// Addresses remembered at most; quiet ones are forgotten first, so the table stays small
// whoever sends guesses.
constexpr std::size_t MaxClients = 1024;

} // namespace

CommandGuard::CommandGuard(std::function<Clock::time_point()> now)
    : m_now(now ? std::move(now) : std::function<Clock::time_point()>(Clock::now)) {}

bool CommandGuard::blocked(const std::string& client) {
  const std::lock_guard lock(m_mutex);
  const auto found = m_clients.find(client);
  return found != m_clients.end() && m_now() < found->second.blockedUntil;
}

bool CommandGuard::wrongPassword(const std::string& client) {
  const std::lock_guard lock(m_mutex);
  const Clock::time_point now = m_now();
  // Only quiet addresses are erased, so the table may still grow past the limit.
  if (m_clients.size() >= MaxClients) forgetQuietClients(now);
  Client& record = m_clients[client];
  while (!record.wrong.empty() && now - record.wrong.front() >= Window) record.wrong.pop_front();
  record.wrong.push_back(now);
  // With MaxWrong 5, the fifth wrong guess within a minute returns true.
  if (static_cast<int>(record.wrong.size()) < MaxWrong) return false;
  // Clearing makes counting start from zero once the block expires.
  record.wrong.clear();
  record.blockedUntil = now + Window;
  return true;
}

void CommandGuard::forgetQuietClients(Clock::time_point now) {
  std::erase_if(m_clients, [now](const auto& entry) {
    const Client& client = entry.second;
    return now >= client.blockedUntil && (client.wrong.empty() || now - client.wrong.back() >= Window);
  });
}

} // namespace vex
