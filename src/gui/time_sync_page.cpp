/*
 * Adds four buttons to the time-sync page that forward to the application's TimeSyncFrame. A
 * hidden, word-wrapped label is inserted as the page form's first row. Each time the window shows
 * that page, the service name is fetched from the engine's clock and cached in m_service; toggling
 * "timeforce" rewrites the label from that cache without asking the clock again.
 */
#include "gui/time_sync_page.h"

#include "app/application.h"
#include "app/page_table.h"
#include "app/time_sync_frame.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace vex {

TimeSyncPage::TimeSyncPage(MainWindow& window, Application& app) : QObject(&window), m_window(window), m_app(app) {
  // The handler is a std::function so that both member pointers and lambdas fit; the frame is
  // fetched from the application at click time.
  const auto timeButton = [this](const char* name, const char* caption, std::function<void(TimeSyncFrame&)> handler) {
    connect(PageBuilder::addButton(m_window.pages(), page::TimeSync, name, caption), &QPushButton::clicked, this,
            [this, handler] { handler(m_app.timeSync()); });
  };
  timeButton("syncts", "Время", &TimeSyncFrame::synctsClick);
  timeButton("testts", "Проверить", &TimeSyncFrame::testtsClick);
  timeButton("Button45", "Список", &TimeSyncFrame::fetchServerLists);
  // purgeServers is told whether the "indyntp" button exists and is enabled; a missing button
  // counts as not enabled.
  timeButton("Button46", "Очистка", [this](TimeSyncFrame& frame) {
    auto* alternative = m_window.findChild<QAbstractButton*>("indyntp");
    frame.purgeServers(alternative && alternative->isEnabled());
  });

  m_serviceLine = new QLabel;
  m_serviceLine->setObjectName("timeservice");
  m_serviceLine->setWordWrap(true);
  m_serviceLine->hide();
  // Row 0 puts the line above every other row of the page's form.
  PageBuilder::pageForm(m_window.pages(), page::TimeSync)->insertRow(0, m_serviceLine);
  if (auto* insist = m_window.findChild<QAbstractButton*>("timeforce"))
    connect(insist, &QAbstractButton::toggled, this, &TimeSyncPage::showTimeService);
  connect(&m_window, &MainWindow::pageShown, this, [this](int index) {
    if (index == page::TimeSync) lookUpTimeService();
  });
}

void TimeSyncPage::lookUpTimeService() {
  m_service = m_app.engine().clock->timeService();
  showTimeService();
}

void TimeSyncPage::showTimeService() {
  const Engine& engine = m_app.engine();
  // The text is set only when a service is known; an empty name only hides the label and leaves
  // its old text in place.
  if (!m_service.empty())
    m_serviceLine->setText(
        QString::fromStdString(engine.translit.Translit(timeServiceLine(engine.settings, m_service))));
  m_serviceLine->setVisible(!m_service.empty());
}

} // namespace vex
