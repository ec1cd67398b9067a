/*
 * Every second hands the local time of day and whether an update is already under way to the
 * scheduler, which answers with an internet run, a LAN run or nothing. The answer reaches the
 * update frame as a run started by the scheduler.
 */
#include "app/schedule_clock.h"

#include "app/application.h"
#include "app/update_frame.h"
#include "settings/date_time_text.h"

namespace vex {

ScheduleClock::ScheduleClock(Application& app) : QObject(&app), m_app(app), m_scheduler(app.engine().log) {
  m_timer.setObjectName("shedtimer");
  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, [this] { tickAt(localTimeOfDayNow()); });
}

void ScheduleClock::startUp() {
  const Settings& s = m_app.engine().settings;
  // The timer starts only when scheduling is ticked, the list has entries and the scheduler
  // accepts them.
  if (s.checked("plan") && !s.items("shedlist").empty() && m_scheduler.start(s.items("shedlist"), s.itemIndex("runtype")))
    m_timer.start();
}

void ScheduleClock::tickAt(const TimeOfDay& now) {
  switch (m_scheduler.tick(now, m_app.engine().state.updateInProgress)) {
  case Scheduler::Action::StartInternet: m_app.updates().internetClick(RunSender::Scheduler); break;
  case Scheduler::Action::StartLan: m_app.updates().lanupdate(RunSender::Scheduler); break;
  case Scheduler::Action::Nothing: break;
  }
}

} // namespace vex
