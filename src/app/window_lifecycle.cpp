// How the window hides, closes and exits.
#include "app/main_window.h"

#include "app/exception_dialog.h"
#include "app/tray_agent.h"
#include "app/tray_modes.h"
#include "settings/exit_save.h"
#include "settings/settings_file.h"

#include <QCloseEvent>
#include <QTimer>

namespace vex {

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_engine.state.updateInProgress) {
    event->ignore();
    m_engine.dialogs.InfoBox("Дождитесь завершения, либо отмените действие.", 254);
    return;
  }
  const int mode = m_engine.settings.itemIndex("tray");
  if (hidesOnClose(mode, m_engine.state.exitRequested, m_engine.state.automationRun)) {
    event->ignore();
    m_tray->hideToTray();
    return;
  }
  if (!saveAtExit()) {
    event->ignore();
    return;
  }
  m_engine.log.closeFile();
  event->accept();
  emit exited();
}

// False when the settings could not be written: the window then stays open, and the user
// has been told which file failed.
bool MainWindow::saveAtExit() {
  try {
    saveSettingsAtExit(m_engine.settings, m_engine.settingsFolder);
    return true;
  } catch (const SettingsError& error) {
    m_engine.log.WriteLog(error.what(), kind::Error, 3);
    if (auto* app = qobject_cast<VexApplication*>(QCoreApplication::instance()))
      app->showExceptionDialog(error.what());
    return false;
  }
}

void MainWindow::finishUnattendedRun(bool succeeded, const std::string& question) {
  m_exitCode = succeeded ? 0 : 1;
  // Without a display nobody can answer: waiting for an answer would keep a cron job or a
  // service running for ever, so the program exits and its exit code tells the failure.
  if (m_engine.settings.checked("err") && !succeeded && !m_engine.headless()) {
    m_tray->restoreFromTray();
    if (m_engine.dialogs.AskDlg(question, Button::Ok | Button::Cancel) != answer::Ok) return;
  }
  QCoreApplication::processEvents();
  close();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  const int mode = m_engine.settings.itemIndex("tray");
  if (hidesOnMinimise(mode, m_engine.state.exitRequested, m_engine.state.automationRun)) {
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
  if (hidesAtFirstPaint(mode, m_commandLine.tray, m_engine.state.exitRequested))
    QTimer::singleShot(0, this, [this] { m_tray->hideToTray(); });
}

} // namespace vex
