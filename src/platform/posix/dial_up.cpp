#include "platform/dial_up.h"

#include "platform/posix/program_output.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vex::platform {
namespace {

// nmcli with the arguments; its complaints ("NetworkManager is not running") mean no
// connections, nothing more.
std::optional<std::string> nmcli(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"nmcli"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return programOutput(argv);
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
