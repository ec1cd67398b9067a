#pragma once

#include <string>

namespace vex::platform {

// The folder delimiter of this platform ("/" here, "\\" on Windows).
inline constexpr char PathDelimiter = '/';

std::string withTrailingDelimiter(std::string path);
std::string withoutTrailingDelimiter(std::string path);

// The running program file, and its folder with a trailing delimiter.
std::string programFile();
std::string programDir();
// Where the desktop looks for programs to start at logon ($XDG_CONFIG_HOME/autostart/), with
// a trailing delimiter. Not created here.
std::string autostartDir();
// The shared folder where settings live by default ($XDG_CONFIG_HOME/vexbase/), with a
// trailing delimiter. Not created here.
std::string winDir();
// The counterpart of the Windows system folder ($XDG_DATA_HOME/vexbase/system), without a
// trailing delimiter. Not created here.
std::string systemDir();
// The store of the files the last internet update replaced ($XDG_DATA_HOME/vexbase/ruvarozev/),
// with a trailing delimiter. Not created here.
std::string rollbackStoreDir();
// A private temporary folder ($XDG_RUNTIME_DIR/vexbase/ or $TMPDIR/vexbase-<uid>/), mode
// 0700 and owned by this user, created when missing; with a trailing delimiter. A folder of
// that name that is not ours (other owner, a link, not a folder) is never used: a fresh
// private folder is made instead.
std::string tempDir();

} // namespace vex::platform
