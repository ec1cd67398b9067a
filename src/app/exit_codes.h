#pragma once

namespace vex::exit_code {

// What the process tells the program that started it (cron, a service manager, a script).
inline constexpr int Success = 0;        // also an update that found nothing new
inline constexpr int Failed = 1;         // the run failed, or a signal cut it short
inline constexpr int BadCommandLine = 2;
inline constexpr int AlreadyRunning = 3; // another copy runs for this user

} // namespace vex::exit_code
