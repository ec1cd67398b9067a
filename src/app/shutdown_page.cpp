/*
 * Builds the power-off page and its tray items. A 600 ms clock timer passes the time of day to
 * ShutdownTimer, together with "timerauto" and "offtime". When the timer reports that the time is
 * due, the page logs the event, speaks it, and after PowerOffDelayMs switches off in the way
 * "offmode" names. The page button sets "offtime" from the "after" list, and the tray item asks
 * for a number of minutes. The submenu items switch off at once. startUp reads "timerauto", so it
 * is meant to run after the settings are loaded.
 */
#include "app/shutdown_page.h"

#include "app/engine.h"
#include "app/main_window.h"
#include "app/page_builder.h"
#include "settings/date_time_text.h"
#include "app/speech_page.h"
#include "app/tray_agent.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace vex {

namespace {

constexpr int ClockTickMs = 600;

// Only items 1 and 2 have their own wording; every other mode, the full power-off among them,
// falls to the default text.
const char* modeName(platform::PowerOffMode mode) {
  switch (mode) {
  case platform::PowerOffMode::Hibernate: return "спящий режим";
  case platform::PowerOffMode::Standby: return "экономичный режим";
  default: return "полное выключение питания";
  }
}

} // namespace

ShutdownPage::ShutdownPage(MainWindow& window, Engine& engine)
    : QObject(&window), m_window(window), m_engine(engine), m_clock(new QTimer(this)),
      m_timerItem(new QAction("Установить таймер на выключение", this)), m_switchOffMenu(new QMenu("Выключить ПК")) {
  m_clock->setObjectName("clocktimer");
  m_clock->setInterval(ClockTickMs);
  connect(m_clock, &QTimer::timeout, this, [this] { tickAt(localTimeOfDayNow()); });
  connect(PageBuilder::addButton(window.pages(), Page, "Button47", "Установить"), &QPushButton::clicked, this,
          &ShutdownPage::setFromList);

  m_timerItem->setObjectName("N39");
  connect(m_timerItem, &QAction::triggered, this, &ShutdownPage::askForTimer);
  // The menu is created without a parent and is owned by the window from here on. The Qt::Popup
  // flag keeps it a popup rather than a child widget drawn inside the window.
  m_switchOffMenu->setParent(&window, Qt::Popup);
  m_switchOffMenu->menuAction()->setObjectName("N41");
  const struct {
    const char* name;
    const char* caption;
    int mode;
  } items[] = {{"N44", "Выключить полностью", 0}, {"N42", "Спящий режим", 1}, {"N43", "Экономичный режим", 2}};
  for (const auto& item : items) {
    QAction* action = m_switchOffMenu->addAction(item.caption);
    action->setObjectName(item.name);
    connect(action, &QAction::triggered, this, [this, mode = item.mode] { switchOff(mode); });
  }
}

void ShutdownPage::startUp() {
  if (m_engine.settings.checked("timerauto")) m_clock->start();
}

void ShutdownPage::tickAt(const TimeOfDay& now) {
  const Settings& s = m_engine.settings;
  // Both settings are read on every tick, so unticking the box or changing the time takes effect
  // on the next tick without restarting the clock.
  if (!m_timer.tick(now, s.checked("timerauto"), s.time("offtime"))) return;
  m_engine.log.WriteLog("Запланировано выключение компьютера.", kind::Event, 2);
  m_window.speech().speakMessage("Запланировано выключение компьютера. Выключаемся. До свидания.");
  // The mode is read when the delay ends, not at the tick, so a change to "offmode" made during
  // the delay still counts.
  QTimer::singleShot(PowerOffDelayMs, this, [this] { switchOff(m_engine.settings.itemIndex("offmode")); });
}

void ShutdownPage::switchOff(int modeItem) {
  // An index outside 0..2 (for example -1 when nothing is selected) returns here, before the cast,
  // and never becomes an enum value.
  if (modeItem < 0 || modeItem > 2) return;
  const auto mode = static_cast<platform::PowerOffMode>(modeItem);
  m_engine.log.WriteLog(std::string("Выключение компьютера: ") + modeName(mode) + ".", kind::NoError, 2);
  // The signal is emitted before the power call, so it fires even when switching off then fails.
  emit switchedOff(modeItem);
  std::string error;
  if (!m_engine.power->switchOff(mode, m_engine.settings.checked("offforce"), error))
    m_engine.log.WriteLog("Компьютер не выключен: " + error + ".", kind::Error, 3);
}

void ShutdownPage::setFromList() {
  Settings& s = m_engine.settings;
  const int selected = s.itemIndex("after");
  const auto& items = s.items("after");
  // A missing selection (-1) or a stale index leaves "offtime" unchanged. For example, item "15"
  // chosen at 10:00 gives 10:15, and an item that is not a number gives 10 minutes.
  if (selected < 0 || selected >= static_cast<int>(items.size())) return;
  s.setTime("offtime", minutesFromNow(localTimeOfDayNow(), minutesOr(items[static_cast<std::size_t>(selected)], 10)));
}

// The new time takes effect at once; a clock timer that was not running is started and the
// window goes to the tray, where the program waits for the time.
void ShutdownPage::askForTimer() {
  // The time is taken before the input box opens, so the minutes count from the question. Asked at
  // 10:00 and answered "45" at 10:02, the power-off is set for 10:45.
  const TimeOfDay now = localTimeOfDayNow();
  const std::string answer = m_engine.ui.input("Время до выключения, мин.", "Укажите:", "30");
  m_engine.settings.setTime("offtime", minutesFromNow(now, minutesOr(answer, 30)));
  // When the clock already runs, only the time changes and the window stays where it is.
  if (m_clock->isActive()) return;
  m_engine.settings.setChecked("timerauto", true);
  m_clock->start();
  m_window.tray().hideToTray();
}

} // namespace vex
