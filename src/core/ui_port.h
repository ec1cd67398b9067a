#pragma once

#include "core/log_types.h"

#include <cstdint>
#include <string>

namespace vex {

// Standard dialog buttons; a question offers a set of them.
enum class Button : unsigned {
  Ok = 1u << 0,
  Cancel = 1u << 1,
  Ignore = 1u << 2,
  Yes = 1u << 3,
  No = 1u << 4,
};

struct ButtonSet {
  unsigned bits = 0;
  constexpr bool has(Button b) const { return (bits & static_cast<unsigned>(b)) != 0; }
};
constexpr ButtonSet operator|(Button a, Button b) {
  return {static_cast<unsigned>(a) | static_cast<unsigned>(b)};
}

// What a question returns: the pressed button by its classic code.
namespace answer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace answer

int answerCode(Button b);

// Icon of a message box; the values are the kinds callers pass around.
enum class InfoKind : std::uint8_t { Information = 0, Warning = 254, Error = 255 };

// The one way the engine reports to and asks the user. Implementations: the Qt window,
// the headless console, and the recording adapter of the tests. Texts arrive already
// transliterated when that mode is on. log() must not block: it may be called while the
// event log holds its lock.
class UiPort {
public:
  virtual ~UiPort() = default;

  virtual void log(const std::string& text, LogKind kind, LogLevel level) = 0;
  virtual void status(int panel, const std::string& text) = 0;
  virtual void progressBegin(std::int64_t max) = 0;
  virtual void progress(std::int64_t position) = 0;
  virtual void progressEnd() = 0;
  // Blocks until answered; returns one of the answer codes.
  virtual int ask(const std::string& text, ButtonSet buttons) = 0;
  virtual void info(const std::string& text, InfoKind kind) = 0;
  // The typed text, or the default when the box is cancelled.
  virtual std::string input(const std::string& caption, const std::string& prompt,
                            const std::string& defaultText) = 0;
  virtual void notify(const std::string& text) = 0;
  virtual void speak(const std::string& text) = 0;
};

} // namespace vex
