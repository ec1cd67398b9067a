// How the window hides, closes and exits.
#include "gui/main_window.h"

#include "app/application.h"
#include "app/escaped_exception.h"
#include "gui/tray_agent.h"
#include "gui/tray_modes.h"

#include <QCloseEvent>
#include <QTimer>

namespace vex {

void MainWindow::closeEvent(QCloseEvent* event) {
  const AppState& state = m_engine.state;
  if (state.updateInProgress) {
    event->ignore();
    // After a signal the exit follows by itself once the operation has stopped.
    if (!state.terminationRequested) m_engine.dialogs.InfoBox("Дождитесь завершения, либо отмените действие.", 254);
    return;
  }
  const int mode = m_engine.settings.itemIndex("tray");
  if (hidesOnClose(mode, state.exitRequested || state.terminationRequested, state.automationRun)) {
    event->ignore();
    m_tray->hideToTray();
    return;
  }
  if (!m_app.exitProgram()) {
    event->ignore();
    return;
  }
  event->accept();
  emit exited();
}

// The user is there: the error dialog offers to end the program at once or to carry on.
bool MainWindow::exitAfterSaveFailure(const std::string& error) {
  reportEscapedException(error);
  return false;
}

void MainWindow::restoreWindow() { m_tray->restoreFromTray(); }

void MainWindow::hideToTray() { m_tray->hideToTray(); }

void MainWindow::minimise() {
  if (!m_engine.headless()) showMinimized();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  const int mode = m_engine.settings.itemIndex("tray");
  if (hidesOnMinimise(mode, m_engine.state.exitRequested, m_engine.state.automationRun)) {
    // Without a tray the taskbar is the only way back: the minimise stands.
    if (!m_tray->trayAvailable()) return m_tray->noteNoTray();
    // The window goes to the tray instead of the taskbar.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    QTimer::singleShot(0, this, [this] { m_tray->hideToTray(); });
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!m_firstShow) return;
  m_firstShow = false;
  const int mode = m_engine.settings.itemIndex("tray");
  if (hidesAtFirstPaint(mode, m_app.commandLine().tray, m_engine.state.exitRequested))
    QTimer::singleShot(0, this, [this] { m_tray->hideToTray(); });
}

} // namespace vex
