#include "platform/posix/time_service.h"

#include "platform/test_env.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vex::platform {
namespace {

// A machine as the detection sees it: a stand-in timedatectl first on PATH (or none on it)
// and a proc-style folder with a shell and, maybe, a time daemon running (a bare name: another
// user's, whose executable is hidden and whose command name is all there is).
class Machine {
public:
  // output: what timedatectl prints, with its exit code; nullopt leaves it off PATH. A
  // timedatectl that hangs prints its output and then waits for a minute.
  Machine(const std::optional<std::string>& output, int exitCode, const std::string& daemon, bool hangs = false) {
    mkdir((m_dir / "bin").c_str(), 0755);
    mkdir(proc().c_str(), 0755);
    if (output) {
      test::writeFile(m_dir / "bin/timedatectl", "#!/bin/sh\n"
                                                 "[ \"$*\" = 'show -p NTP -p NTPSynchronized' ] || exit 9\n"
                                                 "printf '%s' '" +
                                                     *output + "'\n" + (hangs ? "exec sleep 60\n" : "") + "exit " +
                                                     std::to_string(exitCode) + "\n");
      chmod((m_dir / "bin/timedatectl").c_str(), 0755);
    }
    running("10", "/usr/bin/bash");
    if (!daemon.empty()) running("11", daemon);
  }
  std::string proc() const { return m_dir / "proc"; }

private:
  void running(const std::string& pid, const std::string& executable) {
    mkdir((proc() + "/" + pid).c_str(), 0755);
    if (executable.starts_with('/'))
      static_cast<void>(symlink(executable.c_str(), (proc() + "/" + pid + "/exe").c_str()));
    else
      test::writeFile(proc() + "/" + pid + "/comm", executable + "\n");
  }

  test::ScratchDir m_dir;
  // Only the stand-in's folder and the shell's: the machine's own timedatectl stays out.
  test::ScopedEnv m_path{"PATH", m_dir / "bin" + ":/bin"};
};

TEST(TimeService, TimedatectlDecidesAndTheProcessesAnswerWhenItCannot) {
  const struct {
    const char* name;
    std::optional<std::string> output;
    int exitCode;
    const char* daemon;
    const char* service;
  } cases[] = {
      {"NTP on, synchronised", "NTP=yes\nNTPSynchronized=yes\n", 0, "",
       "systemd (timedatectl: NTP=yes, NTPSynchronized=yes)"},
      {"NTP on, not yet synchronised", "NTP=yes\nNTPSynchronized=no\n", 0, "/usr/sbin/chronyd",
       "systemd (timedatectl: NTP=yes, NTPSynchronized=no)"},
      {"NTP off, a daemon notwithstanding", "NTP=no\nNTPSynchronized=no\n", 0, "/usr/sbin/chronyd", ""},
      {"no timedatectl, chronyd runs", std::nullopt, 0, "/usr/sbin/chronyd", "chronyd"},
      {"no timedatectl, timesyncd runs", std::nullopt, 0, "/usr/lib/systemd/systemd-timesyncd", "systemd-timesyncd"},
      {"no timedatectl, another user's timesyncd", std::nullopt, 0, "systemd-timesyn", "systemd-timesyncd"},
      {"no timedatectl, nothing runs", std::nullopt, 0, "", ""},
      {"timedatectl without systemd", "", 1, "/usr/sbin/ntpd", "ntpd"},
      {"garbage", "System has not been booted with systemd\n", 0, "/usr/sbin/ntpd", "ntpd"},
      {"garbage of the right shape", "NTP=maybe\n", 0, "", ""},
      {"another property", "NTP=yes\nTimezone=UTC\n", 0, "/usr/sbin/chronyd", "chronyd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Machine machine(c.output, c.exitCode, c.daemon);
    EXPECT_EQ(timeServiceIn(machine.proc()), c.service);
  }
}

// A timedated stuck on D-Bus keeps timedatectl waiting for 25 s; the window asks on every
// visit of the time page, so the answer comes from the processes instead, without the wait.
TEST(TimeService, ATimedatectlThatDoesNotEndIsNotWaitedFor) {
  const Machine machine("NTP=yes\nNTPSynchronized=yes\n", 0, "/usr/sbin/chronyd", true);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(timeServiceIn(machine.proc()), "chronyd");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "timedatectl was waited for";
}

} // namespace
} // namespace vex::platform
