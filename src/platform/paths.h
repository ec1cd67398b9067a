#pragma once

#include <string>

namespace vex::platform {

// The folder delimiter of this platform. Windows also takes "/", so the functions below
// accept either there.
#ifdef _WIN32
inline constexpr char PathDelimiter = '\\';
#else
inline constexpr char PathDelimiter = '/';
#endif

std::string withTrailingDelimiter(std::string path);
// A root ("/", or "C:\" on Windows) keeps its delimiter: without it the path would mean
// something else.
std::string withoutTrailingDelimiter(std::string path);

// The running program file, and its folder with a trailing delimiter.
std::string programFile();
std::string programDir();
#ifndef _WIN32
// Where the desktop looks for programs to start at logon ($XDG_CONFIG_HOME/autostart/), with
// a trailing delimiter. Not created here. Windows has no such folder: its logon programs are
// the values of the Run key (RunKey in registry_store.h).
std::string autostartDir();
// Where the user's own systemd units live ($XDG_CONFIG_HOME/systemd/user/), with a trailing
// delimiter. Not created here.
std::string systemdUserUnitDir();
#endif
// The shared folder where settings live by default, with a trailing delimiter: the Windows
// folder (%WINDIR%), here $XDG_CONFIG_HOME/vexbase/. Not created here.
std::string winDir();
// The Windows system folder, here $XDG_DATA_HOME/vexbase/system; without a trailing
// delimiter. Not created here.
std::string systemDir();
// The store of the files the last internet update replaced, with a trailing delimiter:
// "ruvarozev\vexbase\" at the root of the system drive on Windows, here
// $XDG_DATA_HOME/vexbase/ruvarozev/. Not created here.
std::string rollbackStoreDir();
// A private temporary folder, created when missing, with a trailing delimiter: "vexbase" in
// the user's temporary folder on Windows, here $XDG_RUNTIME_DIR/vexbase/ or
// $TMPDIR/vexbase-<uid>/ with mode 0700. It belongs to this user and lets no one else in. A
// folder of that name that is not ours (other owner, a link, not a folder) is never used: a
// fresh private folder is made instead.
std::string tempDir();

} // namespace vex::platform
