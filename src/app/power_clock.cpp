/*
 * Every 600 ms reads the local time of day and passes it to the talking clock and to a shutdown
 * timer. When the shutdown timer reports that the power-off time has come, the shutdown is logged
 * and spoken, and after a delay the computer is switched off in the mode the settings name.
 */
#include "app/power_clock.h"

#include "app/application.h"
#include "app/voice.h"
#include "platform/power.h"
#include "settings/date_time_text.h"

namespace vex {

namespace {

constexpr int ClockTickMs = 600;

const char* modeName(platform::PowerOffMode mode) {
  switch (mode) {
  case platform::PowerOffMode::Hibernate: return "спящий режим";
  case platform::PowerOffMode::Standby: return "экономичный режим";
  default: return "полное выключение питания";
  }
}

} // namespace

PowerClock::PowerClock(Application& app) : QObject(&app), m_app(app) {
  m_clock.setObjectName("clocktimer");
  m_clock.setInterval(ClockTickMs);
  connect(&m_clock, &QTimer::timeout, this, [this] { tickAt(localTimeOfDayNow()); });
}

void PowerClock::startUp() {
  // Nothing else here starts the clock, so without automatic power-off the talking clock gets no
  // ticks until start is called.
  if (m_app.engine().settings.checked("timerauto")) m_clock.start();
}

void PowerClock::tickAt(const TimeOfDay& now) {
  Engine& engine = m_app.engine();
  const Settings& s = engine.settings;
  m_app.voice().tickAt(now);
  // The shutdown timer decides from whether automatic power-off is on and the off time; false
  // means nothing to do on this tick.
  if (!m_timer.tick(now, s.checked("timerauto"), s.time("offtime"))) return;
  engine.log.WriteLog("Запланировано выключение компьютера.", kind::Event, 2);
  m_app.voice().speakMessage("Запланировано выключение компьютера. Выключаемся. До свидания.");
  // The mode is read when the delay ends, not at the tick, and the delay gives the spoken farewell
  // time.
  QTimer::singleShot(PowerOffDelayMs, this, [this] { switchOff(m_app.engine().settings.itemIndex("offmode")); });
}

void PowerClock::switchOff(int modeItem) {
  // Only items 0 to 2 are cast to a PowerOffMode; any other item leaves the computer on.
  if (modeItem < 0 || modeItem > 2) return;
  Engine& engine = m_app.engine();
  const auto mode = static_cast<platform::PowerOffMode>(modeItem);
  engine.log.WriteLog(std::string("Выключение компьютера: ") + modeName(mode) + ".", kind::NoError, 2);
  // The signal goes out before the attempt, so it is emitted even when switching off fails.
  emit switchedOff(modeItem);
  std::string error;
  if (!engine.power->switchOff(mode, engine.settings.checked("offforce"), error))
    engine.log.WriteLog("Компьютер не выключен: " + error + ".", kind::Error, 3);
}

} // namespace vex
