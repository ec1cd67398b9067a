/*
 * Turns a native error code into text through systemErrorText.
 */
#include "platform/system_error_text.h"

#include "core/error_text.h"

namespace vex::platform {

std::string nativeErrorText(int code) { return systemErrorText(code); }

} // namespace vex::platform
