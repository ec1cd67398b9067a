#include "platform/launcher.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vex::platform {
namespace {

// Starts the program found on PATH; its process id, or -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

// The editors the user chose, each split into its words: $VISUAL, then $EDITOR.
std::vector<std::vector<std::string>> chosenEditors() {
  std::vector<std::vector<std::string>> editors;
  for (const char* variable : {"VISUAL", "EDITOR"})
    if (const char* editor = std::getenv(variable))
      if (auto words = splitCommandLine(editor); !words.empty()) editors.push_back(std::move(words));
  return editors;
}

// One way to show a file: a program with the file as its last argument, waited for or not.
struct Viewer {
  std::vector<std::string> command;
  bool wait;
};

std::vector<Viewer> viewersOf(const std::string& path, bool fromTerminal) {
  std::vector<Viewer> viewers;
  for (std::vector<std::string> editor : chosenEditors()) {
    editor.push_back(path);
    viewers.push_back({std::move(editor), fromTerminal});
  }
  if (fromTerminal)
    for (const char* editor : {"sensible-editor", "editor", "nano", "vi"}) viewers.push_back({{editor, path}, true});
  viewers.push_back({{"xdg-open", path}, false});
  return viewers;
}

} // namespace

bool startDetached(const std::vector<std::string>& argv, const WindowShow&) {
  const pid_t pid = spawn(argv);
  if (pid < 0) return false;
  // Reaped in the background when it ends, so that no zombie stays behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

int runAndWait(const std::vector<std::string>& argv, const WindowShow&) {
  const pid_t pid = spawn(argv);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A program ended by a signal did start: the shell's convention keeps it apart from -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool openTextFile(const std::string& path) {
  for (const Viewer& viewer : viewersOf(path, false))
    if (startDetached(viewer.command)) return true;
  return false;
}

bool showTextFile(const std::string& path, std::string& whyNot) {
  const bool fromTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  std::string tried;
  for (const Viewer& viewer : viewersOf(path, fromTerminal)) {
    if (viewer.wait ? runAndWait(viewer.command) >= 0 : startDetached(viewer.command)) return true;
    tried += (tried.empty() ? "" : ", ") + viewer.command.front();
  }
  whyNot = "не найдены или не запускаются " + tried;
  if (chosenEditors().empty()) whyNot += "; $VISUAL и $EDITOR не заданы";
  return false;
}

bool openUrl(const std::string& url) { return startDetached({"xdg-open", url}); }

} // namespace vex::platform
