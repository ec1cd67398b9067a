/*
 * Adds "Button47" to page 25 and builds two tray entries: an action that asks for a power-off
 * timer and a popup submenu with three immediate switch-off modes. Both timer paths store the
 * power-off moment in the "offtime" setting as a time of day some minutes after now. The clock
 * that acts on it belongs to the application and is started only from the timer action.
 */
#include "gui/shutdown_page.h"

#include "app/application.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"
#include "app/power_clock.h"
#include "automation/shutdown_timer.h"
#include "settings/date_time_text.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace vex {

ShutdownPage::ShutdownPage(MainWindow& window, Application& app)
    : QObject(&window), m_window(window), m_app(app),
      m_timerItem(new QAction("Установить таймер на выключение", this)), m_switchOffMenu(new QMenu("Выключить ПК")) {
  connect(PageBuilder::addButton(window.pages(), Page, "Button47", "Установить"), &QPushButton::clicked, this,
          &ShutdownPage::setFromList);

  m_timerItem->setObjectName("N39");
  connect(m_timerItem, &QAction::triggered, this, &ShutdownPage::askForTimer);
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
    connect(action, &QAction::triggered, this, [this, mode = item.mode] { m_app.clock().switchOff(mode); });
  }
}

void ShutdownPage::setFromList() {
  Settings& s = m_app.engine().settings;
  const int selected = s.itemIndex("after");
  const auto& items = s.items("after");
  if (selected < 0 || selected >= static_cast<int>(items.size())) return;
  // The selected entry of "after" is read as a number of minutes, with 10 passed as minutesOr's
  // fallback; an entry of 30 sets the time 30 minutes after now.
  s.setTime("offtime", minutesFromNow(localTimeOfDayNow(), minutesOr(items[static_cast<std::size_t>(selected)], 10)));
}

// The new time takes effect at once; a clock that was not running is started and the window
// goes to the tray, where the program waits for the time.
void ShutdownPage::askForTimer() {
  Engine& engine = m_app.engine();
  // The time is taken before the input box opens, so the minutes count from when the action was
  // triggered, not from when the box was answered.
  const TimeOfDay now = localTimeOfDayNow();
  const std::string answer = engine.ui.input("Время до выключения, мин.", "Укажите:", "30");
  engine.settings.setTime("offtime", minutesFromNow(now, minutesOr(answer, 30)));
  // A clock that is already running only gets the new time; otherwise "timerauto" is switched on
  // and the clock is started.
  if (m_app.clock().running()) return;
  engine.settings.setChecked("timerauto", true);
  m_app.clock().start();
  m_window.hideToTray();
}

} // namespace vex
