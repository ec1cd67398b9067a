/*
 * Starts, watches and stops peer server programs on POSIX by process id. Each program is spawned
 * with posix_spawn as the leader of a new process group, with its standard streams on /dev/null.
 * It is polled with a non-blocking waitpid and stopped by signalling its whole group. The
 * PeerHandle is the pid widened to long.
 */
#include "support/peer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vex::test {

namespace {

constexpr auto StopTimeout = std::chrono::seconds(2);

} // namespace

PeerHandle startPeerProgram(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& argument : command)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's pid its group id, so the negative pid in stopPeerProgram reaches
  // everything it started.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the command's first element must be a full path.
  const int error = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) throw std::runtime_error("cannot start " + command.front());
  return pid;
}

bool peerProgramExited(PeerHandle peer) {
  int status = 0;
  // Returns false while the program runs. Once it has ended, this call reaps it, so a later call
  // for the same pid no longer returns true.
  return waitpid(static_cast<pid_t>(peer), &status, WNOHANG) == peer;
}

void stopPeerProgram(PeerHandle peer) {
  const auto pid = static_cast<pid_t>(peer);
  // SIGTERM goes to the whole group. Polling every 10 ms for up to 2 s follows, then SIGKILL and a
  // blocking waitpid that reaps the child.
  kill(-pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + StopTimeout;
  bool gone = peerProgramExited(peer);
  while (!gone && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gone = peerProgramExited(peer);
  }
  if (!gone) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// On POSIX the peer runs on this machine and sees the test's paths unchanged.
std::string peerPath(const std::string& path) { return path; }

} // namespace vex::test
