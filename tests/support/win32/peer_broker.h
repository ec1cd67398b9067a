#pragma once

#include <string>
#include <vector>

namespace vex::test {

// The broker that starts Linux programs for a Windows test under Wine (port in
// VEXBASE_PEER_BROKER): sends the request's words and returns the whole reply, whose first
// line says how it went. Throws when there is no broker or it does not answer.
std::string askPeerBroker(const std::vector<std::string>& words);

// The words of a command for the broker: each Windows path among them as its Unix path.
std::vector<std::string> commandForPeerBroker(const std::vector<std::string>& command);

// Whether a program is one of this machine's Linux tools rather than a Windows program: named
// by a Unix path, or by a bare name that the broker finds on its search path.
bool isLinuxProgram(const std::string& program);

} // namespace vex::test
