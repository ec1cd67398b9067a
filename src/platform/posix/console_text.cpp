/*
 * Returns the text unchanged; no conversion is made for the console.
 */
#include "platform/console_text.h"

namespace vex::platform {

std::string consoleText(std::string_view text) { return std::string(text); }

} // namespace vex::platform
