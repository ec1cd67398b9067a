#pragma once

#include "core/log_types.h"
#include "core/ui_port.h"

#include <string>
#include <string_view>

namespace vex {

// The syslog priority journald reads at the start of a line: "<3>" (error) for a failure,
// an error line of level 3 or more; "<4>" (warning) for an error line of lesser weight;
// "<6>" (information) for every other kind.
std::string_view journalPriority(LogKind kind, LogLevel level);
// The same for a message box: an error, a warning, or information.
std::string_view journalPriority(InfoKind kind);

// The text with the priority in front of each of its lines, every line ended, for the
// journal's stream: journald reads each line as an entry of its own.
std::string journalLines(std::string_view text, std::string_view priority);

} // namespace vex
