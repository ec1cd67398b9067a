#pragma once

#include "core/app_state.h"
#include "core/ui_port.h"
#include "log/event_log.h"
#include "settings/settings.h"

#include <string>
#include <vector>

namespace vex {

// What the FTP upload reports through and polls.
struct FtpUploadServices {
  UiPort& ui;     // progress of each file
  EventLog& log;
  AppState& state; // stopRequested ends the upload
};

// Uploads the named files of downloadFolder (with trailing "/") to the FTP server the
// settings name (`ftphost`, `ftplogin`, `ftppassword`, `ftppassive`, and the FTP proxy:
// `proxy`, `ftpproxytype`, `ftpproxyport`, `ftpproxylogin`, `ftpproxypass`), replacing
// files of the same name there, whatever their letter case. One control connection serves
// the whole run. True when every file was uploaded; the first failed upload ends the run.
// Neither password ever reaches the log.
bool FtpUpload(const FtpUploadServices& services, const Settings& settings,
               const std::string& downloadFolder, const std::vector<std::string>& names);

} // namespace vex
