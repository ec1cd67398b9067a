#include "platform/system_info.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace vex::platform {

namespace {

// Whole text of a file. /proc files report size 0, so read as a stream, not by size.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string_view trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos)
    return {};
  std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Calls visit(line) for every line of text.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    visit(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
}

// An os-release value follows shell quoting rules: "..." with backslash escapes, '...'
// literally, or a bare word.
std::string unquote(std::string_view value) {
  value = trim(value);
  if (value.empty())
    return {};
  const char quote = value.front();
  if (quote != '"' && quote != '\'')
    return std::string(value);
  std::string result;
  for (std::size_t i = 1; i < value.size() && value[i] != quote; ++i) {
    if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) {
      char next = value[i + 1];
      // Only these are escapes inside double quotes; elsewhere the backslash is literal.
      if (next == '\\' || next == '"' || next == '$' || next == '`') {
        result += next;
        ++i;
        continue;
      }
    }
    result += value[i];
  }
  return result;
}

double cpuMHzFromFiles() {
  // The rated maximum, in kHz; present wherever a cpufreq driver is loaded.
  std::string kHz(trim(readFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")));
  double value = 0;
  auto [end, error] = std::from_chars(kHz.data(), kHz.data() + kHz.size(), value);
  if (error == std::errc() && end != kHz.data() && value > 0)
    return value / 1000.0;
  return cpuMHzFromCpuInfo(readFile("/proc/cpuinfo"));
}

#if defined(__x86_64__)
// The time-stamp counter ticks at the nominal clock, so counting ticks across a known
// stretch of wall time gives the rated speed without any privileges.
double cpuMHzFromTsc() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const unsigned long long startTicks = __rdtsc();
  Clock::time_point now;
  // Busy-wait rather than sleep: a sleeping core may be parked and the stretch would be
  // dominated by wake-up latency.
  do {
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(5));
  const unsigned long long ticks = __rdtsc() - startTicks;
  const double micros = std::chrono::duration<double, std::micro>(now - start).count();
  return micros > 0 ? static_cast<double>(ticks) / micros : 0.0;
}
#endif

} // namespace

std::string userName() {
  const uid_t uid = geteuid();
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name)
    return found->pw_name;
  // Containers often run with a uid the user database does not know.
  if (const char* user = std::getenv("USER"); user && *user)
    return user;
  return std::to_string(uid);
}

std::string computerName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0)
    return {};
  return name;
}

std::string osProductNameFrom(const std::string& osRelease) {
  std::string prettyName;
  std::string name;
  forEachLine(osRelease, [&](std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#')
      return;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return;
    std::string_view key = trim(line.substr(0, equals));
    if (key == "PRETTY_NAME")
      prettyName = unquote(line.substr(equals + 1));
    else if (key == "NAME")
      name = unquote(line.substr(equals + 1));
  });
  return prettyName.empty() ? name : prettyName;
}

std::string osProductName() {
  std::string text = readFile("/etc/os-release");
  // os-release(5): /etc is the override, /usr/lib the vendor copy.
  if (text.empty())
    text = readFile("/usr/lib/os-release");
  return osProductNameFrom(text);
}

std::string osVersion() {
  utsname info{};
  return uname(&info) == 0 ? std::string(info.release) : std::string();
}

std::string osBuildLab() {
  utsname info{};
  if (uname(&info) != 0)
    return {};
  return std::string(info.version) + " " + info.machine;
}

double cpuMHzFromCpuInfo(const std::string& cpuInfo) {
  double result = 0;
  forEachLine(cpuInfo, [&](std::string_view line) {
    if (result > 0 || line.substr(0, 7) != "cpu MHz")
      return;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      return;
    std::string_view number = trim(line.substr(colon + 1));
    double value = 0;
    // from_chars, not strtod: the text always uses '.', whatever the locale says.
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc() && end != number.data() && value > 0)
      result = value;
  });
  return result;
}

double cpuMHz() {
#if defined(__x86_64__)
  if (double mhz = cpuMHzFromTsc(); mhz > 0)
    return mhz;
#endif
  return cpuMHzFromFiles();
}

MemoryStatus memoryStatusFrom(const std::string& memInfo) {
  std::map<std::string, std::uint64_t, std::less<>> fields;
  forEachLine(memInfo, [&](std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      return;
    std::string_view rest = trim(line.substr(colon + 1));
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data())
      return;
    // Sizes are in kB (really KiB); counters such as HugePages_Total carry no unit.
    std::string_view unit = rest.substr(static_cast<std::size_t>(end - rest.data()));
    if (trim(unit) == "kB")
      value *= 1024;
    fields[std::string(trim(line.substr(0, colon)))] = value;
  });
  auto field = [&](std::string_view key) -> const std::uint64_t* {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
  };
  auto valueOf = [&](std::string_view key) {
    const std::uint64_t* value = field(key);
    return value ? *value : 0;
  };

  MemoryStatus status;
  status.totalPhys = valueOf("MemTotal");
  // MemAvailable (Linux 3.14+) counts reclaimable cache too; MemFree is the older, gloomier view.
  status.availPhys = field("MemAvailable") ? valueOf("MemAvailable") : valueOf("MemFree");
  status.totalPageFile =
      field("CommitLimit") ? valueOf("CommitLimit") : valueOf("MemTotal") + valueOf("SwapTotal");
  if (field("Committed_AS")) {
    // With overcommit the kernel may promise more than the limit; that leaves nothing.
    std::uint64_t committed = valueOf("Committed_AS");
    status.availPageFile = committed < status.totalPageFile ? status.totalPageFile - committed : 0;
  } else {
    status.availPageFile = std::min(status.totalPageFile, status.availPhys + valueOf("SwapFree"));
  }
  if (status.totalPhys > 0 && status.availPhys <= status.totalPhys)
    status.loadPercent =
        static_cast<unsigned>((status.totalPhys - status.availPhys) * 100 / status.totalPhys);
  return status;
}

MemoryStatus memoryStatus() {
  return memoryStatusFrom(readFile("/proc/meminfo"));
}

} // namespace vex::platform
