#pragma once

#include <string>
#include <vector>

namespace vex::test {

// A peer server program, run as its own process group so that stopping it reaches whatever it
// started. On Linux the test starts it itself; a Windows test under Wine cannot start Linux
// programs, so there a broker that the test script runs on this machine starts it (the
// broker's port in VEXBASE_PEER_BROKER).
using PeerHandle = long;

// Starts the command (the program's path first) with no input or output.
PeerHandle startPeerProgram(const std::vector<std::string>& command);
bool peerProgramExited(PeerHandle peer);
// Asks the program to end, and kills it when it has not ended shortly after.
void stopPeerProgram(PeerHandle peer);

// A path of this test as the peer programs see it, for their command lines and configuration
// files: the same path on Linux, the Unix path of a Windows path under Wine.
std::string peerPath(const std::string& path);

} // namespace vex::test
