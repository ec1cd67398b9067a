/*
 * Puts four buttons on page 24 that edit the schedule list kept in the settings under "shedlist".
 * Every handler reads the list from the settings, changes a copy and writes it back with setItems,
 * so the settings stay the only store and the list widget shows whatever they hold. Generating and
 * checking times is left to generatedSchedule and addScheduleTime; this code only turns their
 * outcomes into messages.
 */
#include "gui/schedule_page.h"

#include "app/engine.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"
#include "automation/scheduler.h"
#include "settings/date_time_text.h"

#include <QPushButton>

namespace vex {

SchedulePage::SchedulePage(MainWindow& window, Engine& engine) : QObject(&window), m_window(window), m_engine(engine) {
  // Each handler is passed as a pointer to member and called through a lambda that captures this,
  // so all four connections take one shape.
  const auto button = [this](const char* name, const char* caption, void (SchedulePage::*handler)()) {
    connect(PageBuilder::addButton(m_window.pages(), Page, name, caption), &QPushButton::clicked, this,
            [this, handler] { (this->*handler)(); });
  };
  button("shcreate", "Создать", &SchedulePage::createList);
  button("shadd", "Добавить", &SchedulePage::addTime);
  button("shdel", "Удалить", &SchedulePage::deleteTime);
  button("shedclr", "Очистить", &SchedulePage::clearList);
}

void SchedulePage::createList() {
  auto* create = m_window.findChild<QPushButton*>("shcreate");
  // The Create button is looked up by object name and kept disabled while the list is generated,
  // then enabled again at the end.
  create->setEnabled(false);
  Settings& s = m_engine.settings;
  // The interval setting is an item index, so index 0 passes 1 to generatedSchedule; an empty
  // result means the begin time is not before the stop time, and the list is left unchanged.
  if (const auto list = generatedSchedule(s.time("shbegin"), s.time("shstop"), s.itemIndex("inter") + 1))
    s.setItems("shedlist", *list);
  else
    m_engine.dialogs.InfoBox("Время начала отсчета должно быть меньше конечного.", 254);
  create->setEnabled(true);
}

void SchedulePage::addTime() {
  const std::string typed = m_engine.dialogs.AskInput("Добавление времени", "Время (00:00):", "");
  std::vector<std::string> list = m_engine.settings.items("shedlist");
  // The current local time of day goes along with the typed text; the list is written back only
  // for Added, and Empty leaves everything as it was.
  switch (addScheduleTime(list, typed, localTimeOfDayNow())) {
  case ScheduleAddition::Added: m_engine.settings.setItems("shedlist", std::move(list)); break;
  case ScheduleAddition::AlreadyListed: m_engine.dialogs.InfoBox("Время уже есть в списке.", 254); break;
  case ScheduleAddition::TooClose:
    m_engine.dialogs.InfoBox("Разница между событиями должна быть больше 5 минут.", 254);
    break;
  case ScheduleAddition::Empty: break;
  }
}

void SchedulePage::deleteTime() {
  std::vector<std::string> list = m_engine.settings.items("shedlist");
  const int selected = m_engine.settings.itemIndex("shedlist");
  // A negative index, as when nothing is selected, or one past the end leaves the list untouched.
  if (selected < 0 || selected >= static_cast<int>(list.size())) return;
  list.erase(list.begin() + selected);
  m_engine.settings.setItems("shedlist", std::move(list));
}

void SchedulePage::clearList() {
  auto* clear = m_window.findChild<QPushButton*>("shedclr");
  clear->setEnabled(false);
  m_engine.settings.setItems("shedlist", {});
  clear->setEnabled(true);
}

} // namespace vex
