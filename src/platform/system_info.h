#pragma once

#include <cstdint>
#include <string>

namespace vex::platform {

std::string userName();     // logon name of the effective user
std::string computerName(); // host name
// Product, version and build texts of the operating system; empty when unknown (callers
// substitute their own "not installed" texts).
std::string osProductName();
std::string osVersion();
std::string osBuildLab();
// Estimated processor clock in MHz; 0 when it cannot be estimated.
double cpuMHz();

struct MemoryStatus {
  unsigned loadPercent = 0; // share of physical memory in use
  std::uint64_t totalPhys = 0;
  std::uint64_t availPhys = 0;
  std::uint64_t totalPageFile = 0; // commit limit: what can be backed by RAM and swap
  std::uint64_t availPageFile = 0;
};
MemoryStatus memoryStatus();

#ifndef _WIN32
// The parsers behind the functions above, taking the file text so they can be checked
// against known samples. Windows answers the same questions through its own calls.
std::string osProductNameFrom(const std::string& osRelease); // os-release(5) text
MemoryStatus memoryStatusFrom(const std::string& memInfo);    // /proc/meminfo text
double cpuMHzFromCpuInfo(const std::string& cpuInfo);         // /proc/cpuinfo text
#endif

} // namespace vex::platform
