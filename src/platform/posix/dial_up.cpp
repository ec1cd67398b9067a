#include "platform/dial_up.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vex::platform {
namespace {

// Runs nmcli with the arguments, no shell involved, and gives what it printed; nothing
// when it could not be started or failed.
std::optional<std::string> nmcli(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"nmcli"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // Its complaints ("NetworkManager is not running") mean no connections, nothing more.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }

  std::string text;
  std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t got = read(out[0], buffer.data(), buffer.size());
    if (got > 0) text.append(buffer.data(), static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR) break;
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// One line of nmcli's terse output: fields split at ':', where "\:" and "\\" stand for
// the characters themselves.
std::vector<std::string> terseFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) fields.back() += line[++i];
    else if (line[i] == ':') fields.emplace_back();
    else fields.back() += line[i];
  }
  return fields;
}

// NetworkManager's "bluetooth" type covers both personal networks and dial-up (DUN); only
// the profile tells them apart.
bool isBluetoothDialUp(const std::string& name) {
  const auto type = nmcli({"-g", "bluetooth.type", "connection", "show", "id", name});
  return type && type->substr(0, type->find('\n')) == "dun";
}

bool isDialUp(const std::string& name, const std::string& type) {
  static const std::array<std::string, 4> pppTypes{"ppp", "gsm", "cdma", "pppoe"};
  if (std::find(pppTypes.begin(), pppTypes.end(), type) != pppTypes.end()) return true;
  return type == "bluetooth" && isBluetoothDialUp(name);
}

} // namespace

std::vector<DialUpConnection> activeDialUpConnections() {
  std::vector<DialUpConnection> connections;
  const auto listing = nmcli({"-t", "-f", "NAME,TYPE,DEVICE", "connection", "show", "--active"});
  if (!listing) return connections;
  std::size_t start = 0;
  while (start < listing->size()) {
    const std::size_t end = std::min(listing->find('\n', start), listing->size());
    const std::vector<std::string> fields = terseFields(listing->substr(start, end - start));
    start = end + 1;
    if (fields.size() != 3 || fields[0].empty()) continue;
    if (isDialUp(fields[0], fields[1])) connections.push_back({fields[0], fields[1], fields[2]});
  }
  return connections;
}

bool hangUpDialUp(const std::string& name) {
  // nmcli would otherwise wait for the connection to go on its own terms (10 seconds);
  // the caller keeps the time limit.
  return nmcli({"--wait", "0", "connection", "down", "id", name}).has_value();
}

} // namespace vex::platform
