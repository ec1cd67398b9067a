// How the window hides, closes and exits.
#include "app/main_window.h"

#include "app/exception_dialog.h"
#include "app/exit_codes.h"
#include "app/tray_agent.h"
#include "app/tray_modes.h"
#include "settings/exit_save.h"
#include "settings/settings_file.h"

#include <QCloseEvent>
#include <QTimer>

#include <cstdlib>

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
  if (!exitProgram()) {
    event->ignore();
    return;
  }
  event->accept();
}

bool MainWindow::exitProgram() {
  if (m_exited) return true;
  if (!saveAtExit()) return false;
  m_engine.log.closeFile();
  m_exited = true;
  emit exited();
  return true;
}

void MainWindow::exitOnSignal(bool cutShort) {
  if (cutShort && m_exitCode == exit_code::Success) m_exitCode = exit_code::Failed;
  m_engine.state.exitRequested = true;
  if (!m_exited) close();
}

void MainWindow::exitAtOnce() {
  if (!m_exited) {
    saveAtExit();
    m_engine.log.closeFile();
  }
  std::_Exit(m_exitCode != exit_code::Success ? m_exitCode : exit_code::Failed);
}

// False when the settings could not be written and the user, who is there, chose to carry
// on. Without anyone to decide (no display, an unattended run, a signal) the failure is
// logged and the exit goes on: a program that must end never waits for an answer.
bool MainWindow::saveAtExit() {
  try {
    if (!saveSettingsAtExit(m_engine.settings, m_engine.settingsFolder, m_engine.unreadSettingsFile))
      m_engine.log.WriteLog("Настройки не сохранены: файл настроек \"" + m_engine.unreadSettingsFile +
                                "\" не был прочитан при запуске и оставлен без изменений.",
                            kind::Error, 3);
    return true;
  } catch (const SettingsError& error) {
    m_engine.log.WriteLog(error.what(), kind::Error, 3);
    const AppState& state = m_engine.state;
    if (m_engine.headless() || state.automationRun || state.terminationRequested) return true;
    if (auto* app = qobject_cast<VexApplication*>(QCoreApplication::instance()))
      app->showExceptionDialog(error.what());
    return false;
  }
}

void MainWindow::finishUnattendedRun(bool succeeded, const std::string& question) {
  m_exitCode = succeeded ? exit_code::Success : exit_code::Failed;
  // Without a display nobody can answer: waiting for an answer would keep a cron job or a
  // service running for ever, so the program exits and its exit code tells the failure.
  // After a signal the program is to end, not to ask.
  if (m_engine.settings.checked("err") && !succeeded && !m_engine.headless() &&
      !m_engine.state.terminationRequested) {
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
