#pragma once

#include "log/event_log.h"
#include "log/log_kinds.h"
#include "settings/settings.h"
#include "files/file_copier.h"

namespace vex {

// The values start-up copies out of the settings; they act until the next start.
CopyOptions copyOptionsOf(const Settings& settings);
LogFileSettings logFileSettingsOf(const Settings& settings);
// The filters follow the boxes at once; the window calls this whenever one changes.
LogFilters logFiltersOf(const Settings& settings);

} // namespace vex
