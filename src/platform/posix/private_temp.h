#pragma once

#include <string>

namespace vex::platform::detail {

// Returns "<base>/<name>/" when that folder can be made or is already private to us: a real
// folder (not a link), owned by the effective user, tightened to mode 0700 if it was looser.
// Anything else at that name is left alone and a fresh mkdtemp folder
// "<base>/vexbase-<uid>-XXXXXX/" is made instead. Empty when neither works.
std::string privateTempDirIn(const std::string& base, const std::string& name);

} // namespace vex::platform::detail
