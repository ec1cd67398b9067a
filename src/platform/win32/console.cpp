#include "platform/console.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace vex::platform {

namespace {

UINT g_previousOutputCodePage = 0;

// The console shows UTF-8 while the program writes to it; the prompt gets its own code page
// back at exit.
void writeUtf8ToConsole() {
  g_previousOutputCodePage = ::GetConsoleOutputCP();
  ::SetConsoleOutputCP(CP_UTF8);
  std::atexit([] { ::SetConsoleOutputCP(g_previousOutputCodePage); });
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
  std::ios::sync_with_stdio(true);
}

bool redirected(DWORD stream) { return ::GetFileType(::GetStdHandle(stream)) != FILE_TYPE_UNKNOWN; }

} // namespace

void useParentConsole() {
  if (redirected(STD_OUTPUT_HANDLE) || redirected(STD_ERROR_HANDLE)) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) writeUtf8ToConsole();
}

std::ostream& debugConsole() {
  if (::GetConsoleWindow() == nullptr && ::AllocConsole()) writeUtf8ToConsole();
  ::SetConsoleTitleW(L"Vexbase Console ");
  return std::cout;
}

} // namespace vex::platform
