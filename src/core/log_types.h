#pragma once

#include <cstdint>

namespace vex {

// Which family of message an event is; the values are stored and filtered by number.
using LogKind = std::uint8_t;
// Importance 0 (minimal) to 4 (special).
using LogLevel = std::uint8_t;

namespace kind {
inline constexpr LogKind NoError = 0;
inline constexpr LogKind Event = 1;
inline constexpr LogKind CatalogNoError = 2;   // "LocB"
inline constexpr LogKind MultiCopyNoError = 3; // "MCop"
inline constexpr LogKind FtpNoError = 4;
inline constexpr LogKind Misc = 12;
inline constexpr LogKind Error = 255;
} // namespace kind

} // namespace vex
