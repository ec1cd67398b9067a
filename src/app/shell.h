#pragma once

#include <functional>
#include <string>

namespace vex {

// What the program asks of the window it runs in. Without a window (the agent, the
// unattended runs of a server) there is nobody to show anything to: every request but the
// exit does nothing.
class Shell {
public:
  virtual ~Shell() = default;

  // Ends the program the way closing the window does.
  virtual void closeProgram() = 0;
  // False when the settings could not be saved at exit and the user, who is there, chose to
  // keep the program running.
  virtual bool exitAfterSaveFailure(const std::string&) { return true; }

  virtual void clearLog() {}
  virtual void showPage(int) {}
  // The run buttons' captions while an internet or a LAN update runs.
  virtual void showInternetRunActive(bool) {}
  virtual void showLanRunActive(bool) {}
  // A button or box of the window; a caption, when given, is shown transliterated.
  virtual void enableControl(const char*, bool, const char* = nullptr) {}
  // The window comes back from the tray, to show a result or a question.
  virtual void restoreWindow() {}
  virtual void hideToTray() {}
  // An unattended run starts: the window goes out of the way unless told not to.
  virtual void minimise() {}
  // The settings are loaded: the window transliterates itself when asked to.
  virtual void settingsLoaded(bool transliterate) { (void)transliterate; }
  // Start-up has set up the program: the window builds what depends on it.
  virtual void startedUp() {}
};

// The program without a window.
class NoWindow : public Shell {
public:
  explicit NoWindow(std::function<void()> exit) : m_exit(std::move(exit)) {}
  void closeProgram() override { m_exit(); }
  bool exitAfterSaveFailure(const std::string&) override { return true; }

private:
  std::function<void()> m_exit;
};

} // namespace vex
