#include "platform/posix/time_service.h"

#include "platform/posix/program_output.h"
#include "platform/processes.h"

#include <optional>
#include <sstream>
#include <string_view>

namespace vex::platform {
namespace {

constexpr const char* ClockKeepers[] = {"systemd-timesyncd", "chronyd", "ntpd"};

struct NtpState {
  bool on = false;
  std::string synchronised;
};

// timedatectl's NTP and NTPSynchronized properties; nothing unless NTP is "yes" or "no".
std::optional<NtpState> timedatedNtp() {
  // Asked each time the window shows the time page: a stuck timedated is not waited for.
  const auto output =
      programOutput({"timedatectl", "show", "-p", "NTP", "-p", "NTPSynchronized"}, std::chrono::seconds(2));
  if (!output) return std::nullopt;
  std::optional<bool> ntp;
  std::string synchronised;
  std::istringstream lines(*output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "NTP" && (value == "yes" || value == "no"))
      ntp = value == "yes";
    else if (key == "NTPSynchronized")
      synchronised = value;
    else
      return std::nullopt;
  }
  if (!ntp) return std::nullopt;
  return NtpState{*ntp, synchronised};
}

// Another user's daemon (timesyncd runs as its own user) shows only its command name, which
// the kernel cuts to 15 characters: "systemd-timesyn".
constexpr std::size_t CommandNameLength = 15;

std::string runningClockKeeper(const std::string& procDir) {
  for (const std::string& path : runningExecutablePaths(procDir)) {
    const std::string name = path.substr(path.rfind('/') + 1);
    for (const std::string_view keeper : ClockKeepers)
      if (name == keeper || name == keeper.substr(0, CommandNameLength)) return std::string(keeper);
  }
  return {};
}

} // namespace

std::string timeServiceIn(const std::string& procDir) {
  const auto ntp = timedatedNtp();
  if (!ntp) return runningClockKeeper(procDir);
  if (!ntp->on) return {};
  std::string words = "systemd (timedatectl: NTP=yes";
  if (!ntp->synchronised.empty()) words += ", NTPSynchronized=" + ntp->synchronised;
  return words + ")";
}

} // namespace vex::platform
