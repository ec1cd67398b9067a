/*
 * Manages the window's presence in the system tray. TrayAgent builds the tray menu, shows the icon
 * only while the window is hidden, and brings the window back from the icon or from the "show"
 * item. hideToTray and restoreFromTray both write AppState::hiddenInTray, and the exit item reads
 * it when a close is refused. applyHints installs one tooltip filter per window on the whole
 * application and reuses it on later calls, so switching hints on and off never stacks filters.
 */
#include "gui/tray_agent.h"

#include "core/app_state.h"
#include "core/build_info.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolTip>
#include <QWidget>

namespace vex {

namespace {

const char* const NoTrayNote =
    "Системный лоток недоступен: окно сворачивается в панель задач, а не в трей.";

QIcon trayIconFor(const QWidget* window) {
  QIcon icon = window->windowIcon();
  // The tray will not show an entry without a picture.
  if (icon.isNull())
    icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
  return icon;
}

} // namespace

TrayAgent::TrayAgent(QWidget* window, QTabWidget* pages, AppState& state,
                     std::function<bool()> firstPage,
                     std::function<void(const std::string&)> logLine)
    : QObject(window), m_window(window), m_pages(pages), m_state(state),
      m_firstPage(std::move(firstPage)), m_logLine(std::move(logLine)),
      m_menu(std::make_unique<QMenu>()), m_icon(new QSystemTrayIcon(this)),
      m_trayProbe(&QSystemTrayIcon::isSystemTrayAvailable) {
  m_menu->setObjectName(QStringLiteral("traymenu"));
  QAction* show = m_menu->addAction(QStringLiteral("Показать главное окно"));
  show->setObjectName(QStringLiteral("N8"));
  connect(show, &QAction::triggered, this, &TrayAgent::restoreFromTray);
  m_menu->addSeparator();
  // Two separators in a row: items inserted later go in front of the second one. The first
  // separator then divides the show item from them, and the second divides them from exit.
  m_exitSeparator = m_menu->addSeparator();
  m_exitAction = m_menu->addAction(QStringLiteral("Выйти из программы"));
  m_exitAction->setObjectName(QStringLiteral("N10"));
  connect(m_exitAction, &QAction::triggered, this, [this] {
    // Closing now really ends the program: the window saves the settings and quits.
    m_state.exitRequested = true;
    m_icon->hide();
    // close() runs the window's closeEvent, which skips hiding to the tray once exitRequested is
    // set. close() returns false when the event is ignored.
    if (!m_window->close()) {
      // Refused while an operation runs: without its icon the hidden program would be
      // out of reach, and the next close must again follow the tray mode.
      m_state.exitRequested = false;
      if (m_state.hiddenInTray)
        showIcon();
    }
  });

  m_icon->setToolTip(QStringLiteral("Vexbase (%1)").arg(QString::fromUtf8(build::BuildStamp)));
  m_icon->setContextMenu(m_menu.get());
  connect(m_icon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a plain click (Trigger) on the icon restores the window, and only while it is
            // hidden; a context click opens the menu set above.
            if (reason == QSystemTrayIcon::Trigger && !m_window->isVisible())
              restoreFromTray();
          });
}

TrayAgent::~TrayAgent() = default;

void TrayAgent::hideToTray() {
  // noteNoTray logs at most once. showMinimized is skipped for a window that is already minimised,
  // so repeated hides cause no further state change.
  if (!trayAvailable()) {
    noteNoTray();
    if (!m_window->isMinimized()) m_window->showMinimized();
    return;
  }
  // The icon appears before the window hides, so the program always keeps a way back.
  showIcon();
  m_state.hiddenInTray = true;
  m_window->hide();
}

void TrayAgent::restoreFromTray() {
  m_icon->hide();
  m_state.hiddenInTray = false;
  m_window->showNormal();
  m_window->raise();
  m_window->activateWindow();
  // firstPage is asked on every restore, so a changed setting takes effect at the next restore.
  if (m_firstPage())
    m_pages->setCurrentIndex(0);
}

void TrayAgent::showIcon() {
  // The icon is read from the window each time, so a window icon set after construction is still
  // used.
  m_icon->setIcon(trayIconFor(m_window));
  m_icon->show();
}

void TrayAgent::noteNoTray() {
  if (m_noTrayNoted) return;
  m_noTrayNoted = true;
  m_logLine(NoTrayNote);
}

QAction* TrayAgent::insertBeforeExit(QAction* action) {
  // Each item goes directly before m_exitSeparator, so successive calls keep their call order.
  m_menu->insertAction(m_exitSeparator, action);
  return action;
}

QAction* TrayAgent::insertSeparatorBeforeExit() { return m_menu->insertSeparator(m_exitSeparator); }

namespace {

constexpr int HintHidePauseMs = 2500;
constexpr QColor HintColour(111, 255, 183);
const char* const HintFilterName = "vexHintFilter";

// Tooltips go through the application before they reach a widget, so one filter covers
// every control of the window, including those added later.
class HintFilter : public QObject {
public:
  explicit HintFilter(QWidget* window) : QObject(window), m_window(window) {
    setObjectName(QString::fromLatin1(HintFilterName));
    qApp->installEventFilter(this);
  }

  void setOn(bool on) { m_on = on; }

protected:
  // Returning true swallows the ToolTip event, so with hints off no tooltip appears. Returning
  // false lets Qt show it as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only tooltips of this window or of its descendants are handled; events from other windows
    // pass through unchanged.
    if (!widget || (widget != m_window && !m_window->isAncestorOf(widget)))
      return false;
    if (!m_on)
      return true;
    // A negative duration is Qt's automatic choice. Only then is the 2500 ms pause set, so a
    // duration a widget already has is kept.
    if (widget->toolTipDuration() < 0)
      widget->setToolTipDuration(HintHidePauseMs);
    return false;
  }

private:
  QWidget* m_window;
  bool m_on = true;
};

} // namespace

void applyHints(QWidget* window, bool on) {
  HintFilter* filter = nullptr;
  // The filter is found by object name among the window's direct children, so a second call reuses
  // it rather than installing another one.
  for (QObject* child : window->children())
    if (child->objectName() == QLatin1String(HintFilterName))
      filter = dynamic_cast<HintFilter*>(child);
  if (!filter)
    filter = new HintFilter(window);
  filter->setOn(on);
  // The QToolTip palette is global and is set only when hints are turned on. Turning them off
  // leaves it unchanged, since the filter then suppresses every tooltip anyway.
  if (on) {
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, HintColour);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
  }
}

} // namespace vex
