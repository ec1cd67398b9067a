#include "support/run_tool.h"

#include "platform/launcher.h"
#include "platform/win32/wide_text.h"
#include "support/win32/peer_broker.h"

#include <windows.h>

#include <cstdlib>

namespace vex::test {

namespace {

// A Linux tool (curl, wget...) runs on this machine through the peer broker.
ToolOutput runLinuxTool(const std::vector<std::string>& arguments) {
  std::vector<std::string> request = commandForPeerBroker(arguments);
  request.insert(request.begin(), "run");
  const std::string reply = askPeerBroker(request);
  const std::size_t lineEnd = reply.find('\n');
  return {std::atoi(reply.substr(0, lineEnd).c_str()), reply.substr(lineEnd + 1)};
}

} // namespace

// A Windows program gets the arguments joined as its start-up code splits them back; its
// standard output and error go into one pipe that is read until the program closes it.
ToolOutput runTool(const std::vector<std::string>& arguments) {
  if (isLinuxProgram(arguments.front())) return runLinuxTool(arguments);
  ToolOutput output;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return output;
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  std::wstring commandLine = platform::win32::wide(platform::joinCommandLine(arguments));
  const std::wstring program = platform::win32::wide(arguments.front());
  PROCESS_INFORMATION process{};
  const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
  ::CloseHandle(writeEnd);
  if (started) {
    char buffer[4096];
    for (DWORD n; ::ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0;) output.text.append(buffer, n);
    DWORD code = 0;
    if (::WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process.hProcess, &code))
      output.exitCode = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(readEnd);
  return output;
}

} // namespace vex::test
