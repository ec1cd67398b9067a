#pragma once

#include <string>
#include <vector>

namespace vex::test {

// The replacements Windows carries out when it next starts, as the Session Manager's
// PendingFileRenameOperations holds them: source, then target ("!" before it when it replaces
// a file), each as an NT path ("\??\C:\...").
std::vector<std::string> pendingRenames();

// Takes them out again, so the Wine prefix never carries out a test's replacements.
void forgetPendingRenames();

// The NT path Windows writes down for a file.
std::string pendingRenamePath(const std::string& path);

} // namespace vex::test
