/*
 * Runs a program found on PATH with standard input and standard error on /dev/null and standard
 * output into a close-on-exec pipe. It gathers the pipe's text until end of file or the deadline,
 * then reaps the child, killing it if it is still running at the deadline. readAll and reap share
 * one absolute deadline, so the whole call stays bounded by it. Only a normal exit with status 0
 * yields the text.
 */
#include "platform/posix/program_output.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vex::platform {

namespace {

// Reads the pipe to its end or to the deadline.
void readAll(int fd, std::chrono::steady_clock::time_point deadline, std::string& text) {
  std::array<char, 4096> buffer;
  for (;;) {
    // The poll timeout is recomputed from the absolute deadline on each pass, so repeated reads
    // never stretch the total wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return;
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    // A read of zero is end of file, meaning every write end is closed; any failure other than
    // EINTR also ends the read.
    if (got > 0)
      text.append(buffer.data(), static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR)
      return;
  }
}

// Waits for the program to end, killing it when it is still running at the deadline; the
// wait status, nothing when it cannot be had.
std::optional<int> reap(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  for (;;) {
    // Polls without blocking every 5 ms so the deadline can be checked; past it the child gets
    // SIGKILL and a blocking waitpid collects it, so no zombie remains.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  return status;
}

} // namespace

std::optional<std::string> programOutput(const std::vector<std::string>& argv, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  // posix_spawnp takes char* only for C's sake; it changes nothing.
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed, or read would never see end of file after
  // the child exits.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }

  std::string text;
  readAll(out[0], until, text);
  close(out[0]);
  const std::optional<int> status = reap(pid, until);
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
  return text;
}

} // namespace vex::platform
