/*
 * Sets the system clock by calling systemd-timedated's SetTime over the system D-Bus, and turns
 * each failure into a Russian message. setTimeThroughTimedated opens the bus, waits for its
 * greeting, then builds and sends the call. On failure it puts one common prefix before either a
 * bus-link error or refusalText's wording of the service's reply. refusalText looks the D-Bus
 * error name up in Refusals and appends the raw name and message.
 */
#include "platform/posix/timedated.h"

#include "core/error_text.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <memory>

namespace vex::platform {
namespace {

// Serves as the call's destination and interface, with TimedatedPath as its object.
constexpr const char* TimedatedName = "org.freedesktop.timedate1";
constexpr const char* TimedatedPath = "/org/freedesktop/timedate1";
// sd-bus's own default; a password typed into polkit's dialog gets two minutes.
constexpr std::uint64_t ReplyTimeoutUsec = 25'000'000;
// Used instead of ReplyTimeoutUsec when mayAskUser lets polkit wait for a typed password.
constexpr std::uint64_t PasswordTimeoutUsec = 120'000'000;

// Pairs a D-Bus error name with the Russian reason that refusalText puts in its place.
struct Refusal {
  const char* errorName;
  const char* reason;
};

constexpr const char* NoService = "службы org.freedesktop.timedate1 на шине нет";
constexpr const char* NoAnswer = "служба не ответила вовремя";

// Scanned in full, so the last matching entry sets the reason; an error name not listed keeps the
// generic one.
constexpr Refusal Refusals[] = {
    {SD_BUS_ERROR_ACCESS_DENIED, "polkit не разрешил этому пользователю менять системное время"},
    {SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED,
     "polkit требует подтвердить смену времени паролем, а при запуске без окна спросить некого"},
    {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
     "служба не ставит часы, пока включена синхронизация по NTP (выключает ее timedatectl set-ntp false)"},
    {SD_BUS_ERROR_SERVICE_UNKNOWN, NoService},
    {SD_BUS_ERROR_NAME_HAS_NO_OWNER, NoService},
    {SD_BUS_ERROR_NO_REPLY, NoAnswer},
    {SD_BUS_ERROR_TIMEOUT, NoAnswer},
};

std::string systemBusAddress() {
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  // Only named in the error text; sd_bus_open_system finds the bus by itself.
  return address && *address ? address : "unix:path=/run/dbus/system_bus_socket";
}

// The service's error in words, with its own name and message, which name the case exactly.
std::string refusalText(const sd_bus_error& error) {
  std::string reason = "служба вернула ошибку";
  for (const Refusal& refusal : Refusals)
    if (sd_bus_error_has_name(&error, refusal.errorName)) reason = refusal.reason;
  // For example, name N with message M yields "reason (N: M)", and a null message leaves "reason
  // (N)".
  return reason + " (" + error.name + (error.message ? std::string(": ") + error.message : std::string()) + ")";
}

} // namespace

bool setTimeThroughTimedated(std::int64_t usecUtc, bool mayAskUser, std::string& error) {
  const std::string failed = "systemd-timedated не установил время " + std::to_string(usecUtc) +
                             " мкс (SetTime через системную шину D-Bus " + systemBusAddress() + "): ";
  sd_bus* opened = nullptr;
  if (const int result = sd_bus_open_system(&opened); result < 0) {
    error = failed + "нет связи с шиной: " + systemErrorText(-result);
    return false;
  }
  // Flushes and closes the bus on every return below.
  const std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)> bus(opened, sd_bus_flush_close_unref);
  // Waiting for the bus's greeting here keeps a bus that cannot be reached apart from an error
  // the service returns.
  const char* uniqueName = nullptr;
  if (const int result = sd_bus_get_unique_name(bus.get(), &uniqueName); result < 0) {
    error = failed + "нет связи с шиной: " + systemErrorText(-result);
    return false;
  }

  sd_bus_message* made = nullptr;
  if (const int result =
          sd_bus_message_new_method_call(bus.get(), &made, TimedatedName, TimedatedPath, TimedatedName, "SetTime");
      result < 0) {
    error = failed + "вызов не составлен: " + systemErrorText(-result);
    return false;
  }
  const std::unique_ptr<sd_bus_message, decltype(&sd_bus_message_unref)> call(made, sd_bus_message_unref);
  // An absolute time: timedated itself allows for the time polkit took to decide.
  if (const int result = sd_bus_message_append(call.get(), "xbb", static_cast<int64_t>(usecUtc), 0, mayAskUser ? 1 : 0);
      result < 0) {
    error = failed + "вызов не составлен: " + systemErrorText(-result);
    return false;
  }
  sd_bus_error busError = SD_BUS_ERROR_NULL;
  const int result =
      sd_bus_call(bus.get(), call.get(), mayAskUser ? PasswordTimeoutUsec : ReplyTimeoutUsec, &busError, nullptr);
  if (result >= 0) return true;
  // A set busError means the service answered with an error; otherwise sd_bus_call's negative
  // errno is worded as a lost bus link.
  error = failed +
          (sd_bus_error_is_set(&busError) ? refusalText(busError) : "нет связи с шиной: " + systemErrorText(-result));
  sd_bus_error_free(&busError);
  return false;
}

} // namespace vex::platform
