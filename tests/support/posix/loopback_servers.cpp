/*
 * Implements LoopbackPeer and the start functions directly on POSIX. Sockets use socket, connect
 * and sendto, and each peer is started with posix_spawn as the leader of its own process group.
 * The constructor picks a free loopback port, has the Command build the command line for it,
 * spawns the program, and polls a readiness check until the program serves, exits or times out.
 * stop sends SIGTERM to the whole group and falls back to SIGKILL. Here the peer sees the test's
 * paths as they are, so the configuration files name folder directly.
 */
#include "support/loopback_servers.h"

#include "support/scratch_dir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

// Passed to posix_spawn, so each peer inherits the test's environment.
extern char** environ;

namespace vex::test {

namespace {

using namespace std::chrono_literals;

constexpr auto StartTimeout = 5s;
// After SIGTERM, stop waits up to 2 s before sending SIGKILL.
constexpr auto StopTimeout = 2s;
constexpr int StartAttempts = 3;

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool connectsNow(int port) {
  // SOCK_CLOEXEC keeps this descriptor out of any peer spawned while it is open.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in address = loopback(port);
  // A blocking connect to loopback: it is refused at once while nothing listens, and succeeds once
  // the server is listening.
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// The child gets its own process group, so a stop reaches whatever it started itself.
pid_t spawn(const std::vector<std::string>& command) {
  // argv points into the strings of command, which stay alive through posix_spawn. The trailing
  // nullptr ends the list, as exec requires.
  std::vector<char*> argv;
  for (const std::string& argument : command)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // All three standard streams go to /dev/null, so the peer's output never mixes with the test's.
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // POSIX_SPAWN_SETPGROUP with group 0 makes the child's pid its own group id. That is what lets
  // kill(-pid) in stop reach any process the child starts.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so argv[0] must be a full path. Every command built in this
  // file starts with one.
  const int error = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  // posix_spawn returns an error number rather than setting errno. Any failure becomes an
  // exception that names the program.
  if (error != 0) throw std::runtime_error("cannot start " + command.front());
  return pid;
}

// Whether an SNTP request to the port gets a full reply within a moment.
bool answersTime(int port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in address = loopback(port);
  // A 100000 µs (100 ms) receive timeout makes recv fail with -1 instead of blocking when no reply
  // comes.
  timeval wait{0, 100000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  // A 48-byte request with only the first byte set and the rest zero.
  std::uint8_t message[48] = {0x1B};
  std::uint8_t reply[64];
  const bool answered =
      sendto(fd, message, sizeof message, 0, reinterpret_cast<const sockaddr*>(&address),
             sizeof address) == sizeof message &&
      recv(fd, reply, sizeof reply, 0) >= 48;
  close(fd);
  return answered;
}

bool exited(pid_t pid) {
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended, reaping it
  // at the same time.
  return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

int freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  socklen_t size = sizeof address;
  // Binding port 0 lets the system pick an unused port, and getsockname reads the number back in
  // network order.
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // The descriptor is closed on both paths. On success this frees the port for the peer to bind,
    // but nothing reserves it in between.
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free loopback port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

LoopbackPeer::LoopbackPeer(const Command& command, const Ready& ready) {
  // Without a Ready check, a successful TCP connect counts as serving.
  const Ready serving = ready ? ready : Ready(connectsNow);
  std::string program;
  for (int attempt = 0; attempt < StartAttempts; ++attempt) {
    m_port = freeLoopbackPort();
    // The command is built again for each port, so configuration files are rewritten with the new
    // port.
    const std::vector<std::string> arguments = command(m_port);
    program = arguments.front();
    m_pid = spawn(arguments);
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      // A program that has already exited (its port taken meanwhile) ends the wait at once, and
      // the next attempt uses another port.
      if (exited(m_pid)) break;
      if (serving(m_port)) return;
      std::this_thread::sleep_for(20ms);
    }
    // The constructor throws after the last attempt and no destructor runs then, so each failed
    // attempt stops its own program here.
    stop();
  }
  throw std::runtime_error(program + " does not accept connections");
}

LoopbackPeer::~LoopbackPeer() { stop(); }

std::string LoopbackPeer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

void LoopbackPeer::stop() {
  // A pid that was never set, or was already stopped, is skipped, so the destructor after a stop
  // does nothing.
  if (m_pid <= 0) return;
  // The negative pid sends SIGTERM to the whole process group, including anything the peer
  // started.
  kill(-m_pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + StopTimeout;
  bool gone = exited(m_pid);
  // Polls every 10 ms for up to 2 s. exited reaps the child as soon as it has ended.
  while (!gone && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
    gone = exited(m_pid);
  }
  if (!gone) {
    // After SIGKILL to the group, a blocking waitpid reaps the child, so no zombie is left behind.
    kill(-m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  m_pid = -1;
}

LoopbackPeer startStaticMirror(const std::string& folder) {
  return LoopbackPeer([folder](int port) {
    return std::vector<std::string>{SystemPython, "-m",        "http.server", std::to_string(port),
                                    "--bind",     "127.0.0.1", "--directory", folder};
  });
}

LoopbackPeer startTinyproxy(const std::string& folder, const std::string& user,
                            const std::string& password) {
  const std::string config = folder + "/tinyproxy.conf";
  return LoopbackPeer([=](int port) {
    writeFile(config, "Port " + std::to_string(port) +
                          "\n"
                          "Listen 127.0.0.1\n"
                          "Timeout 30\n"
                          "LogFile \"" +
                          folder +
                          "/tinyproxy.log\"\n"
                          "PidFile \"" +
                          folder +
                          "/tinyproxy.pid\"\n"
                          "Allow 127.0.0.1\n"
                          "BasicAuth " +
                          user + " " + password +
                          "\n"
                          "DisableViaHeader Yes\n");
    return std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", config};
  });
}

LoopbackPeer startChrony(const std::string& folder) {
  const std::string config = folder + "/chrony.conf";
  return LoopbackPeer(
      [=](int port) {
        writeFile(config, "port " + std::to_string(port) +
                              "\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\n"
                              "cmdport 0\npidfile " + folder + "/chronyd.pid\ndriftfile " +
                              folder + "/chrony.drift\n");
        return std::vector<std::string>{"/usr/sbin/chronyd", "-d", "-x", "-f", config};
      },
      answersTime);
}

LoopbackPeer startDante(const std::string& folder) {
  const std::string config = folder + "/danted.conf";
  return LoopbackPeer([=](int port) {
    writeFile(config, "logoutput: " + folder + "/danted.log\n"
                      "internal: 127.0.0.1 port = " + std::to_string(port) + "\n"
                      "external: 127.0.0.1\n"
                      "clientmethod: none\n"
                      "socksmethod: none\n"
                      "user.privileged: root\n"
                      "user.unprivileged: nobody\n"
                      "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                      "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 command: bind connect "
                      "udpassociate bindreply udpreply }\n");
    return std::vector<std::string>{"/usr/sbin/danted", "-f", config, "-p",
                                    folder + "/danted.pid"};
  });
}

LoopbackPeer startMicrosocks(const std::string& user, const std::string& password) {
  return LoopbackPeer([=](int port) {
    return std::vector<std::string>{"/usr/bin/microsocks", "-i", "127.0.0.1", "-p",
                                    std::to_string(port), "-u", user, "-P", password};
  });
}

LoopbackPeer startFtpServer(const std::string& folder, const std::string& user,
                            const std::string& password) {
  return LoopbackPeer([=](int port) {
    return std::vector<std::string>{SystemPython, "-m",     "pyftpdlib", "-i",
                                    "127.0.0.1",  "-p",     std::to_string(port),
                                    "-w",         "-u",     user,        "-P",
                                    password,     "-d",     folder};
  });
}

LoopbackPeer startPythonScript(const std::string& script,
                               const std::vector<std::string>& arguments) {
  return LoopbackPeer([&](int port) {
    std::vector<std::string> command{SystemPython, script, std::to_string(port)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  });
}

} // namespace vex::test
