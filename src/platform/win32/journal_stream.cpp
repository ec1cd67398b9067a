/*
 * Gives no journal streams on Windows: the result is a default-constructed JournalStreams.
 */
#include "platform/journal_stream.h"

namespace vex::platform {

JournalStreams journalStreams() { return {}; }

} // namespace vex::platform
