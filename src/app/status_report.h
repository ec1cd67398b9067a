#pragma once

#include "app/engine.h"
#include "app/stored_settings.h"

#include <string>

namespace vex {

// --status: what a monitoring system wants to know, as one JSON object: the program, the
// last update and its result, the bases, the catalog server and the log. Read from the
// settings, the program's state files, the bases folder and the log; none of them is written.
std::string statusReport(const Engine& engine, const StoredSettings& stored);

} // namespace vex
