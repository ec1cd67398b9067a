#include "platform/system_info.h"

#include "platform/win32/registry_value.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <lmcons.h>

namespace vex::platform {
namespace {

constexpr const wchar_t* CurrentVersionKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// A value of the system's own description, in the registry's native view (0): the one the
// system itself keeps up to date.
std::optional<win32::RegistryValue> systemValue(const wchar_t* key, const wchar_t* name) {
  return win32::readRegistryValue(HKEY_LOCAL_MACHINE, key, name, 0);
}

std::string systemText(const wchar_t* name) {
  const auto value = systemValue(CurrentVersionKey, name);
  return value && !value->number ? win32::utf8(value->text) : std::string();
}

} // namespace

std::string userName() {
  wchar_t name[UNLEN + 1];
  DWORD length = std::size(name);
  // The length counts the terminating NUL.
  return ::GetUserNameW(name, &length) && length > 0 ? win32::utf8(std::wstring_view(name, length - 1)) : std::string();
}

std::string computerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD length = std::size(name);
  return ::GetComputerNameW(name, &length) ? win32::utf8(std::wstring_view(name, length)) : std::string();
}

std::string osProductName() { return systemText(L"ProductName"); }

// Windows 10 and later keep "6.3" in CurrentVersion for programs that would refuse a newer
// system, and give their real version in two numbers of their own.
std::string osVersion() {
  const auto major = systemValue(CurrentVersionKey, L"CurrentMajorVersionNumber");
  const auto minor = systemValue(CurrentVersionKey, L"CurrentMinorVersionNumber");
  if (major && major->number && minor && minor->number)
    return std::to_string(*major->number) + "." + std::to_string(*minor->number);
  return systemText(L"CurrentVersion");
}

std::string osBuildLab() { return systemText(L"BuildLab"); }

// The rated clock the system measured at start-up.
double cpuMHz() {
  const auto value = systemValue(L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"~MHz");
  return value && value->number ? static_cast<double>(*value->number) : 0.0;
}

MemoryStatus memoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return {};
  return {static_cast<unsigned>(status.dwMemoryLoad), status.ullTotalPhys, status.ullAvailPhys, status.ullTotalPageFile,
          status.ullAvailPageFile};
}

} // namespace vex::platform
