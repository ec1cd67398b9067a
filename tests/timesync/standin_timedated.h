#pragma once

#include "support/peer_process.h"
#include "support/scratch_dir.h"

#include <chrono>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vex::test {

// Polls every 10 ms at most 1000 times, so a program has about ten seconds to create path before
// the throw.
inline void waitForFile(const std::string& path, const std::string& what) {
  for (int i = 0; i < 1000 && !exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!exists(path)) throw std::runtime_error(what + " did not start");
}

// A D-Bus daemon of the test's own, where anyone may own any name. The program reaches it as
// its system bus when DBUS_SYSTEM_BUS_ADDRESS names address().
class PrivateBus {
public:
  PrivateBus() {
    writeFile(m_dir / "bus.conf", "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:path=" +
                                      socket() +
                                      "</listen>\n"
                                      "<auth>EXTERNAL</auth><policy context=\"default\"><allow "
                                      "send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                                      "<allow own=\"*\"/></policy></busconfig>\n");
    // --nofork keeps the daemon in the started process, so the handle that stopPeerProgram gets is
    // the daemon itself.
    m_daemon = startPeerProgram({"/usr/bin/dbus-daemon", "--config-file=" + (m_dir / "bus.conf"), "--nofork"});
    try {
      waitForFile(socket(), "dbus-daemon");
    } catch (...) {
      stopPeerProgram(m_daemon);
      throw;
    }
  }
  ~PrivateBus() { stopPeerProgram(m_daemon); }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  std::string address() const { return "unix:path=" + socket(); }

private:
  // The listening socket lives in this object's scratch directory, so each PrivateBus has its own
  // path and address.
  std::string socket() const { return m_dir / "bus"; }

  ScratchDir m_dir;
  PeerHandle m_daemon = -1;
};

// A stand-in of systemd-timedated on a private bus, which records each SetTime call and
// never touches a clock.
class StandInTimedated {
public:
  struct Call {
    std::int64_t usecUtc = 0;
    bool relative = false, interactive = false;
  };

  // refusal: empty to accept every call, else "error.Name:message" to refuse each.
  explicit StandInTimedated(const std::string& refusal = {}) {
    // The script gets, in this order, the bus address, the file to record calls in, the file to
    // create once it is ready, and the refusal text.
    m_service = startPeerProgram({"/usr/bin/python3", std::string(VEXBASE_FIXTURES) + "/timesync/timedated_standin.py",
                                  address(), m_dir / "calls", m_dir / "ready", refusal});
    try {
      waitForFile(m_dir / "ready", "the stand-in of systemd-timedated");
    } catch (...) {
      stopPeerProgram(m_service);
      throw;
    }
  }
  ~StandInTimedated() { stopPeerProgram(m_service); }
  StandInTimedated(const StandInTimedated&) = delete;
  StandInTimedated& operator=(const StandInTimedated&) = delete;

  std::string address() const { return m_bus.address(); }

  std::vector<Call> calls() const {
    std::vector<Call> calls;
    if (!exists(m_dir / "calls")) return calls;
    std::istringstream lines(readFile(m_dir / "calls"));
    // Each record is three whitespace-separated numbers, the flags read as 0 or 1; reading stops
    // at the first record that does not parse.
    for (Call call; lines >> call.usecUtc >> call.relative >> call.interactive;)
      calls.push_back(call);
    return calls;
  }

private:
  PrivateBus m_bus;
  ScratchDir m_dir;
  PeerHandle m_service = -1;
};

} // namespace vex::test
