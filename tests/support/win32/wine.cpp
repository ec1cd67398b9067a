/*
 * Detects Wine by an ntdll.dll export that only Wine provides.
 */
#include "support/posix_only.h"

#include <windows.h>

namespace vex::test {

bool runningUnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

} // namespace vex::test
