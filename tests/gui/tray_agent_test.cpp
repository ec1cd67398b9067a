/*
 * Exercises TrayAgent, the hint switch applyHints and NotificationPopup against a small window
 * holding a three-page tab widget. Fixture builds that window, its pages and an agent. It gives
 * the agent a shared AppState, a callback reporting whether restoring should show the first page,
 * and a logger that appends to one vector kept for the whole process. Tests call hideToTray and
 * restoreFromTray, or fire the tray icon and its menu items. They then read the window's
 * visibility, the current page and the state's hiddenInTray and exitRequested flags. The popup
 * tests drive showMessage, durations and mouse events directly.
 */
#include "gui/notification_popup.h"
#include "gui/tray_agent.h"

#include "core/app_state.h"

#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <string>
#include <vector>

using vex::AppState;
using vex::NotificationPopup;
using vex::TrayAgent;

namespace {

// Every agent in this process logs here.
std::vector<std::string> loggedLines;

class MainWindow : public QWidget {
public:
  // Counts close attempts, and refuses them while refuseClose is set. Tests use it to see how
  // often the agent asks the window to close and what the agent does after a refusal.
  int closeEvents = 0;
  bool refuseClose = false; // as while an update runs

protected:
  void closeEvent(QCloseEvent* event) override {
    // The attempt is counted before the decision, so a refused close still shows up in
    // closeEvents.
    ++closeEvents;
    if (refuseClose)
      event->ignore();
    else
      QWidget::closeEvent(event);
  }
};

class ToolTipProbe : public QWidget {
public:
  // Counts only ToolTip events that actually reach the widget, so anything that swallows them
  // leaves the count at zero.
  int toolTips = 0;

protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip)
      ++toolTips;
    return QWidget::event(event);
  }
};

// A window with three pages and its agent.
struct Fixture {
  // The first-page flag is read through a lambda over this->firstPage, so the agent sees the
  // member's current value rather than a copy taken at construction. The tray probe is set before
  // any hide or restore call, so those calls see the fixture's choice of tray.
  explicit Fixture(bool firstPage = true, bool trayPresent = true) : firstPage(firstPage) {
    pages = new QTabWidget(&window);
    for (const char* name : {"one", "two", "three"})
      pages->addTab(new QWidget, QString::fromLatin1(name));
    agent = new TrayAgent(
        &window, pages, state, [this] { return this->firstPage; },
        [](const std::string& line) { loggedLines.push_back(line); });
    agent->setTrayProbe([trayPresent] { return trayPresent; });
  }

  AppState state;
  bool firstPage;
  MainWindow window;
  QTabWidget* pages;
  TrayAgent* agent;
};

// Separators become "-" so that one comparison checks order and grouping together.
QStringList menuNames(const QMenu* menu) {
  QStringList names;
  for (const QAction* action : menu->actions())
    names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  return names;
}

} // namespace

class TrayAgentTest : public QObject {
  Q_OBJECT

private slots:
  void hideSetsFlagAndHidesWindow();
  void noTrayNoteComesOnce();
  void restoreShowsWindowAndFirstPage();
  void restoreKeepsPageWithoutFirstPage();
  void restoreOfShownWindowOnlyChangesPage();
  void leftClickRestoresHiddenWindow();
  void menuItemsInOrder();
  void insertedItemsGoBeforeExit();
  void showItemRestores();
  void exitItemClosesWindow();
  void refusedExitStaysInTray();
  void hintsOffSwallowToolTips();
  void hintsOnUseTheirColour();
  void popupLooks();
  void popupEmitsClicked();
  void popupHidesAfterItsTime();
  void popupUnderlinesUnderPointer();
  void popupDoesNotKeepProgramAlive();
};

void TrayAgentTest::hideSetsFlagAndHidesWindow() {
  Fixture f;
  f.window.show();
  f.agent->hideToTray();
  QVERIFY(f.state.hiddenInTray);
  QVERIFY(!f.window.isVisible());
}

void TrayAgentTest::noTrayNoteComesOnce() {
  // Without a tray the window is minimised, never withdrawn: the taskbar brings it back.
  Fixture first(true, false);
  // Without a tray, hiding leaves the window visible and minimised. hiddenInTray stays false and
  // the icon stays hidden.
  first.window.show();
  first.agent->hideToTray();
  QVERIFY(first.window.isVisible());
  QVERIFY(first.window.isMinimized());
  QVERIFY(!first.state.hiddenInTray);
  QVERIFY(!first.agent->findChild<QSystemTrayIcon*>()->isVisible());
  // Restoring undoes the minimise. The second hide that follows must not repeat the note.
  first.agent->restoreFromTray();
  QVERIFY(!first.window.isMinimized());
  first.agent->hideToTray();
  // loggedLines is shared by the whole process, so this count of one also depends on no earlier
  // test having logged anything.
  QCOMPARE(loggedLines.size(), std::size_t(1));
  QCOMPARE(loggedLines.front(),
           std::string("Системный лоток недоступен: окно сворачивается в панель задач, а не в трей."));
}

void TrayAgentTest::restoreShowsWindowAndFirstPage() {
  Fixture f(true);
  f.window.show();
  // Page 2 is chosen before hiding, so landing on index 0 shows that the restore itself switched
  // pages.
  f.pages->setCurrentIndex(2);
  f.agent->hideToTray();
  f.agent->restoreFromTray();
  QVERIFY(!f.state.hiddenInTray);
  QVERIFY(f.window.isVisible());
  QVERIFY(!f.window.isMinimized());
  QCOMPARE(f.pages->currentIndex(), 0);
}

void TrayAgentTest::restoreKeepsPageWithoutFirstPage() {
  Fixture f(false);
  f.window.show();
  f.pages->setCurrentIndex(2);
  f.agent->hideToTray();
  f.agent->restoreFromTray();
  QVERIFY(f.window.isVisible());
  // With the first-page flag false, the restore leaves whichever page was current.
  QCOMPARE(f.pages->currentIndex(), 2);
}

void TrayAgentTest::restoreOfShownWindowOnlyChangesPage() {
  Fixture f(true);
  f.window.show();
  f.pages->setCurrentIndex(1);
  // Restoring a window that was never hidden still moves it to the first page. Visibility and
  // hiddenInTray are unchanged.
  f.agent->restoreFromTray();
  QVERIFY(f.window.isVisible());
  QVERIFY(!f.state.hiddenInTray);
  QCOMPARE(f.pages->currentIndex(), 0);
}

void TrayAgentTest::leftClickRestoresHiddenWindow() {
  Fixture f;
  f.window.show();
  f.pages->setCurrentIndex(1);
  f.agent->hideToTray();
  auto* icon = f.agent->findChild<QSystemTrayIcon*>();
  QVERIFY(icon);
  // The tooltip carries the program name and the same stamp the log header gives as build
  // information.
  QCOMPARE(icon->toolTip(), QStringLiteral("Vexbase (30.11.2006, 23:07:07)"));
  QCOMPARE(icon->contextMenu(), f.agent->menu());

  // A Context activation (the context-menu request) must not restore the window; only Trigger
  // does.
  emit icon->activated(QSystemTrayIcon::Context);
  QVERIFY(!f.window.isVisible());
  emit icon->activated(QSystemTrayIcon::Trigger);
  QVERIFY(f.window.isVisible());
  QVERIFY(!f.state.hiddenInTray);
  QCOMPARE(f.pages->currentIndex(), 0);

  // Already shown: a second click changes nothing.
  f.pages->setCurrentIndex(1);
  // With the window already visible, Trigger keeps the page the user chose.
  emit icon->activated(QSystemTrayIcon::Trigger);
  QCOMPARE(f.pages->currentIndex(), 1);
}

void TrayAgentTest::menuItemsInOrder() {
  Fixture f;
  QMenu* menu = f.agent->menu();
  QCOMPARE(menu->objectName(), QStringLiteral("traymenu"));
  // A fresh menu holds the show item, two separators and the exit item, so there is an empty group
  // just before exit.
  QCOMPARE(menuNames(menu), (QStringList{"N8", "-", "-", "N10"}));
  QCOMPARE(menu->actions().front()->text(), QStringLiteral("Показать главное окно"));
  QCOMPARE(menu->actions().back()->text(), QStringLiteral("Выйти из программы"));
  // exitAction is the menu's last entry, which gives insertBeforeExit a fixed anchor.
  QCOMPARE(f.agent->exitAction(), menu->actions().back());
}

void TrayAgentTest::insertedItemsGoBeforeExit() {
  Fixture f;
  QMenu* menu = f.agent->menu();
  auto* run = new QMenu(QStringLiteral("Запустить антивирус"), menu);
  run->menuAction()->setObjectName(QStringLiteral("N16"));
  f.agent->insertBeforeExit(run->menuAction());
  f.agent->insertSeparatorBeforeExit();
  auto* lan = new QAction(QStringLiteral("Обновить по сети.."), menu);
  lan->setObjectName(QStringLiteral("N11"));
  // insertBeforeExit returns the action it was given.
  QCOMPARE(f.agent->insertBeforeExit(lan), lan);
  // Inserted items go before the separator that precedes exit, so exit keeps its own group. For
  // example, one insertion turns N8 - - N10 into N8 - N16 - N10.
  QCOMPARE(menuNames(menu), (QStringList{"N8", "-", "N16", "-", "N11", "-", "N10"}));
}

void TrayAgentTest::showItemRestores() {
  Fixture f;
  f.window.show();
  f.agent->hideToTray();
  f.agent->menu()->findChild<QAction*>(QStringLiteral("N8"))->trigger();
  QVERIFY(f.window.isVisible());
  QVERIFY(!f.state.hiddenInTray);
}

void TrayAgentTest::exitItemClosesWindow() {
  Fixture f;
  f.window.show();
  f.agent->hideToTray();
  // Exit from the tray sets exitRequested, asks the window to close once, and hides the icon when
  // the close goes through.
  f.agent->exitAction()->trigger();
  QVERIFY(f.state.exitRequested);
  QCOMPARE(f.window.closeEvents, 1);
  QVERIFY(!f.agent->findChild<QSystemTrayIcon*>()->isVisible());
}

void TrayAgentTest::refusedExitStaysInTray() {
  Fixture f;
  f.window.refuseClose = true;
  f.window.show();
  f.agent->hideToTray();
  // The window refuses the close. Afterwards exitRequested is false and the window stays hidden in
  // the tray with its icon shown.
  f.agent->exitAction()->trigger();
  QCOMPARE(f.window.closeEvents, 1);
  QVERIFY(!f.state.exitRequested);
  QVERIFY(f.state.hiddenInTray);
  QVERIFY(f.agent->findChild<QSystemTrayIcon*>()->isVisible());
}

void TrayAgentTest::hintsOffSwallowToolTips() {
  QWidget window;
  auto* probe = new ToolTipProbe;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(probe);
  probe->setToolTip(QStringLiteral("hint"));
  window.show();
  // Once the window is exposed, the probe is shown and mapToGlobal reflects its place on screen.
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  // One help event is reused for all three sends. Its positions only need to fall on the probe.
  QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), probe->mapToGlobal(QPoint(1, 1)));
  // With hints off, a ToolTip event sent to a widget inside the window never reaches that widget's
  // event().
  vex::applyHints(&window, false);
  QApplication::sendEvent(probe, &help);
  QCOMPARE(probe->toolTips, 0);

  vex::applyHints(&window, true);
  QApplication::sendEvent(probe, &help);
  QCOMPARE(probe->toolTips, 1);
  // Turning hints on also gives widgets inside the window a display time of 2500 ms.
  QCOMPARE(probe->toolTipDuration(), 2500);

  // A widget outside the window keeps its own hints either way.
  vex::applyHints(&window, false);
  ToolTipProbe outside;
  QApplication::sendEvent(&outside, &help);
  QCOMPARE(outside.toolTips, 1);
}

void TrayAgentTest::hintsOnUseTheirColour() {
  QWidget window;
  vex::applyHints(&window, true);
  // The hint colour goes into the application-wide QToolTip palette, not only into this window.
  QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(111, 255, 183));
}

void TrayAgentTest::popupLooks() {
  NotificationPopup popup;
  // The popup is a frameless, always-on-top widget named tbn, with an 8-point sans-serif font.
  QCOMPARE(popup.objectName(), QStringLiteral("tbn"));
  QVERIFY(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
  QVERIFY(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QCOMPARE(popup.font().pointSize(), 8);
  QCOMPARE(popup.font().styleHint(), QFont::SansSerif);
}

void TrayAgentTest::popupEmitsClicked() {
  NotificationPopup popup;
  // With durations {10, 5000, 10}, the popup is still showing when the press arrives.
  popup.setDurations({10, 5000, 10});
  QSignalSpy clicked(&popup, &NotificationPopup::clicked);
  popup.showMessage(QStringLiteral("Базы обновлены"));
  QVERIFY(popup.isVisible());
  QCOMPARE(popup.text(), QStringLiteral("Базы обновлены"));
  // A single left press, with no release, is enough to emit clicked.
  QTest::mousePress(&popup, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(clicked.count(), 1);
}

void TrayAgentTest::popupHidesAfterItsTime() {
  NotificationPopup popup;
  popup.setDurations({20, 50, 20});
  popup.showMessage(QStringLiteral("Готово"));
  QVERIFY(popup.isVisible());
  // Slid in: bottom edge on the bottom of the free screen area, right edge on its right.
  const QRect area = popup.screen()->availableGeometry();
  // QTRY_COMPARE polls until the slide ends. The +1 is needed because QRect right() and bottom()
  // return the last pixel inside the area. For example, an area 1920 pixels wide has right() 1919,
  // so a 300-pixel popup sits at x 1620.
  QTRY_COMPARE(popup.pos(), QPoint(area.right() + 1 - popup.width(),
                                   area.bottom() + 1 - popup.height()));
  // With durations 20, 50 and 20, the popup must be gone well within the 2-second limit.
  QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), 2000);
}

void TrayAgentTest::popupUnderlinesUnderPointer() {
  NotificationPopup popup;
  popup.showMessage(QStringLiteral("Готово"));
  // Entering the popup underlines its font, and leaving removes the underline.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), popup.mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(&popup, &enter);
  QVERIFY(popup.font().underline());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&popup, &leave);
  QVERIFY(!popup.font().underline());
}

void TrayAgentTest::popupDoesNotKeepProgramAlive() {
  // Closing the last window is only noticed inside the application's own event loop.
  QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
  NotificationPopup popup;
  QWidget window;
  window.show();
  popup.showMessage(QStringLiteral("Готово"));
  QTimer::singleShot(0, &window, &QWidget::close);
  QTimer::singleShot(2000, qApp, &QCoreApplication::quit); // in case it stays alive
  // exec returns either when the application quits after its last window closes or at the 2-second
  // fallback, whichever comes first.
  QApplication::exec();
  QCOMPARE(lastClosed.count(), 1);
}

QTEST_MAIN(TrayAgentTest)

#include "tray_agent_test.moc"
