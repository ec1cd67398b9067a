#pragma once

#include "core/log_types.h"

#include <array>
#include <cstddef>
#include <optional>

namespace vex {

struct Rgb {
  unsigned char r, g, b;
  bool operator==(const Rgb&) const = default;
};

// What the window needs to know of a kind: its filter caption, its colour and the names of
// its filter boxes for the window and for the file.
struct LogKindInfo {
  LogKind kind;
  const char* caption;
  Rgb colour;
  const char* windowFilterControl;
  const char* fileFilterControl;
};

// The kinds that are shown and written, in the order of the filter boxes.
extern const std::array<LogKindInfo, 7> LogKinds;

// The kind's position in LogKinds; nothing for a kind that only the debug console shows.
std::optional<std::size_t> logKindIndex(LogKind kind);

inline constexpr int LogLevelCount = 5;
// Captions of the level lists, index = level.
extern const std::array<const char*, LogLevelCount> LogLevelNames;

// Which kinds are ignored and the lowest level kept, for the window and for the file.
// Before settings are loaded: window level 2, file level 0, nothing ignored.
struct LogFilters {
  LogLevel windowLevel = 2;
  LogLevel fileLevel = 0;
  std::array<bool, LogKinds.size()> windowIgnored{};
  std::array<bool, LogKinds.size()> fileIgnored{};

  bool showsInWindow(LogKind kind, LogLevel level) const;
  bool writesToFile(LogKind kind, LogLevel level) const;
};

} // namespace vex
